#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace nuvek {

// Owners of what GLib hands out, freed with GLib's own functions.
struct GLibFree {
    void operator()(gchar* text) const { g_free(text); }
    void operator()(gchar** list) const { g_strfreev(list); }
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
    void operator()(GError* error) const { g_error_free(error); }
};
using GLibText = std::unique_ptr<gchar, GLibFree>;
using GLibTextList = std::unique_ptr<gchar*, GLibFree>;
using GLibKeyFile = std::unique_ptr<GKeyFile, GLibFree>;
using GLibError = std::unique_ptr<GError, GLibFree>;

// GObjects (GDesktopAppInfo, launch contexts), released with g_object_unref.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPointer = std::unique_ptr<T, GObjectUnref>;

}  // namespace nuvek
