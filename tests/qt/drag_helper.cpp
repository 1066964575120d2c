// Starts a drag of one file for a drop test: a small window under the pointer; a press on it
// starts a QDrag of the file's URL, which xdotool then moves and releases over the target; after
// it the helper answers nothing more.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Longer than any wait of Qt's on a drag source.
constexpr int BUSY_AFTER_DROP_S = 15;

class DragSource : public QWidget {
public:
    explicit DragSource(QString path) : path_(std::move(path)) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
        // Busy once its drag has ended, as a source may be (moving what was dropped): once the
        // drop has gone out, it answers nothing more, so a drop that asks it for the files a second
        // time waits until it gives up.
        QGuiApplication::sync();
        std::this_thread::sleep_for(std::chrono::seconds(BUSY_AFTER_DROP_S));
        std::_Exit(0);
    }

private:
    QString path_;
};

}  // namespace

// Usage: drag_helper FILE X Y (the window's top-left corner on the screen).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    source.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 40, 40);
    source.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
