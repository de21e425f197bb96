#pragma once

#include "core/libraries/on_demand_library.h"

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace mp {

// What the mail reading uses of GMime, from the library opened at the first
// message read: the start doesn't wait for it.
struct GMimeFunctions {
  OnDemandLibrary library{QStringLiteral("libgmime-3.0.so.0")};
  MP_LIBRARY_FUNCTION(library, g_mime_init);
  MP_LIBRARY_FUNCTION(library, g_mime_iconv_open);
  MP_LIBRARY_FUNCTION(library, g_mime_iconv_strndup);
  MP_LIBRARY_FUNCTION(library, g_mime_iconv_close);
  MP_LIBRARY_FUNCTION(library, g_mime_utils_decode_8bit);
  MP_LIBRARY_FUNCTION(library, g_mime_utils_header_decode_date);
  MP_LIBRARY_FUNCTION(library, g_mime_stream_mem_new);
  MP_LIBRARY_FUNCTION(library, g_mime_stream_mem_new_with_buffer);
  MP_LIBRARY_FUNCTION(library, g_mime_stream_mem_get_byte_array);
  MP_LIBRARY_FUNCTION(library, g_mime_stream_read);
  MP_LIBRARY_FUNCTION(library, g_mime_stream_reset);
  MP_LIBRARY_FUNCTION(library, g_mime_parser_new_with_stream);
  MP_LIBRARY_FUNCTION(library, g_mime_parser_construct_message);
  MP_LIBRARY_FUNCTION(library, g_mime_message_get_mime_part);
  MP_LIBRARY_FUNCTION(library, g_mime_message_foreach);
  MP_LIBRARY_FUNCTION(library, g_mime_object_get_content_type);
  MP_LIBRARY_FUNCTION(library, g_mime_object_get_content_type_parameter);
  MP_LIBRARY_FUNCTION(library, g_mime_object_get_content_disposition);
  MP_LIBRARY_FUNCTION(library, g_mime_content_type_is_type);
  MP_LIBRARY_FUNCTION(library, g_mime_content_disposition_is_attachment);
  MP_LIBRARY_FUNCTION(library, g_mime_part_get_type);
  MP_LIBRARY_FUNCTION(library, g_mime_part_get_content);
  MP_LIBRARY_FUNCTION(library, g_mime_multipart_get_type);
  MP_LIBRARY_FUNCTION(library, g_mime_data_wrapper_get_encoding);
  MP_LIBRARY_FUNCTION(library, g_mime_data_wrapper_get_stream);
  MP_LIBRARY_FUNCTION(library, g_mime_data_wrapper_write_to_stream);
};

// GMime, opened and started once per process; null when it cannot be opened.
const GMimeFunctions* gmime();

// Whether `object` is a GObject of `type` or one derived from it; false for null.
// (GMime's own type macros would tie the program to the library when it loads.)
bool isGType(gconstpointer object, GType type);

}  // namespace mp
