# The libraries' files are small (about a hundred lines each), and each costs the
# compiler seconds before it reaches its own code: starting, loading the precompiled
# header, instantiating and optimising the same JSON, QCoro and Qt templates again.
# mp_build_in_batches(<target>) compiles a target's files in batches instead: the
# files of one folder, at most MP_BATCH_SIZE of them, as one source.
#
# A batch shares one anonymous namespace, so two of its files may not define the
# same helper name. A file that must be compiled on its own says so with a line
#   // build: on its own
# anywhere in it (one line; nothing else to change). Files with source properties
# of their own (definitions, include folders, options) are compiled on their own
# anyway. MP_BATCH_SIZE=1 compiles every file on its own, as before.
set(MP_BATCH_SIZE 8 CACHE STRING "Most source files of one folder compiled as one (1: every file on its own)")

function(mp_build_in_batches target)
  if(MP_BATCH_SIZE LESS_EQUAL 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders)
  set(batched)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    file(STRINGS ${path} alone REGEX "^// build: on its own" LIMIT_COUNT 1)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    get_source_file_property(includes ${source} INCLUDE_DIRECTORIES)
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(alone OR definitions OR includes OR options)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED files_${key})
      list(APPEND folders ${key})
      set(tag_${key} "${folder}")
    endif()
    list(APPEND files_${key} ${source})
  endforeach()
  foreach(key IN LISTS folders)
    # Batches of even size: nine files make batches of five and four, not eight and one.
    list(LENGTH files_${key} count)
    math(EXPR batches "(${count} + ${MP_BATCH_SIZE} - 1) / ${MP_BATCH_SIZE}")
    file(RELATIVE_PATH tag ${source_dir} ${tag_${key}})
    string(MAKE_C_IDENTIFIER "b_${tag}" tag)
    set(index 0)
    foreach(source IN LISTS files_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${tag}_${batch})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes an included file's coroutine frames and classes for a header's, whose
  # anonymous-namespace members would differ between sources: in a batch they do not.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
