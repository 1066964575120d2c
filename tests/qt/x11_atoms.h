// Atoms by name and names of atoms for the tests' own small X11 programs, which speak xcb
// directly, without Qt.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline xcb_atom_t X11Intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// unknown stands for an atom the server cannot name.
inline std::string X11NameOf(xcb_connection_t* c, xcb_atom_t atom, const char* unknown)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name =
        reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : unknown;
    std::free(reply);
    return name;
}
