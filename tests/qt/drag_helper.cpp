// Starts a drag of one file for a drop test: a small window under the pointer; a press on it
// starts a QDrag of the file's URL, which xdotool then moves and releases over the target. The log
// gets a line as each thing the test waits for happens: "shown" (first painted), "pressed" (the
// drag begins), "accepted" (the window under the pointer takes it), then "dropped" or "refused".
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    DragSource(QString path, std::FILE* log) : path_(std::move(path)), log_(log) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (painted_) return;
        painted_ = true;
        Say("shown");
    }

    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            if (action == Qt::CopyAction) Say("accepted");
        });
        Say("pressed");
        Qt::DropAction action = drag->exec(Qt::CopyAction);
        Say(action == Qt::CopyAction ? "dropped" : "refused");
        QApplication::quit();
    }

private:
    void Say(const char* what)
    {
        std::fprintf(log_, "%s\n", what);
        std::fflush(log_);
    }

    QString path_;
    std::FILE* log_;
    bool painted_ = false;
};

}  // namespace

// Usage: drag_helper FILE X Y LOG (the window's top-left corner on the screen).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5) return 2;
    std::FILE* log = std::fopen(argv[4], "w");
    if (!log) return 2;
    DragSource source(QString::fromLocal8Bit(argv[1]), log);
    source.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    source.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 40, 40);
    source.show();
    return app.exec();
}
