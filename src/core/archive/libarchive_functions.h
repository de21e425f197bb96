#pragma once

#include "core/libraries/on_demand_library.h"

#include <archive.h>
#include <archive_entry.h>

namespace mp {

// What the voice pack and the update package use of libarchive, from the
// library opened at the first archive read: the start doesn't wait for it.
struct LibArchiveFunctions {
  OnDemandLibrary library{QStringLiteral("libarchive.so.13")};
  MP_LIBRARY_FUNCTION(library, archive_read_new);
  MP_LIBRARY_FUNCTION(library, archive_read_support_filter_gzip);
  MP_LIBRARY_FUNCTION(library, archive_read_support_filter_bzip2);
  MP_LIBRARY_FUNCTION(library, archive_read_support_format_tar);
  MP_LIBRARY_FUNCTION(library, archive_read_open_filename);
  MP_LIBRARY_FUNCTION(library, archive_read_next_header);
  MP_LIBRARY_FUNCTION(library, archive_read_data_block);
  MP_LIBRARY_FUNCTION(library, archive_read_free);
  MP_LIBRARY_FUNCTION(library, archive_write_disk_new);
  MP_LIBRARY_FUNCTION(library, archive_write_disk_set_options);
  MP_LIBRARY_FUNCTION(library, archive_write_header);
  MP_LIBRARY_FUNCTION(library, archive_write_data_block);
  MP_LIBRARY_FUNCTION(library, archive_write_finish_entry);
  MP_LIBRARY_FUNCTION(library, archive_write_close);
  MP_LIBRARY_FUNCTION(library, archive_write_free);
  MP_LIBRARY_FUNCTION(library, archive_entry_filetype);
  MP_LIBRARY_FUNCTION(library, archive_entry_hardlink);
  MP_LIBRARY_FUNCTION(library, archive_entry_symlink);
  MP_LIBRARY_FUNCTION(library, archive_entry_pathname);
  MP_LIBRARY_FUNCTION(library, archive_entry_set_pathname);
  MP_LIBRARY_FUNCTION(library, archive_entry_perm);
  MP_LIBRARY_FUNCTION(library, archive_entry_set_perm);
  MP_LIBRARY_FUNCTION(library, archive_entry_set_uid);
  MP_LIBRARY_FUNCTION(library, archive_entry_set_gid);
};

// libarchive, opened once per process; null when it cannot be opened.
inline const LibArchiveFunctions* libArchive() { return onDemandFunctions<LibArchiveFunctions>(); }

}  // namespace mp
