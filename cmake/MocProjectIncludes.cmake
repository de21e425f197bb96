# AUTOMOC runs moc with every include folder of a target. moc reads each header
# it can reach for macros, and through the system folders (the standard
# library, Qt, the JSON library) that takes a second or more per header, for
# nothing it writes for our classes: on two cores the moc steps of a clean
# build took minutes. Every AUTOMOC target runs moc through a wrapper that
# keeps only the project's folders.
get_target_property(MP_REAL_MOC Qt6::moc IMPORTED_LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc_project_includes.sh.in ${CMAKE_BINARY_DIR}/moc_project_includes @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(mp_moc_with_project_includes dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_project_includes)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    mp_moc_with_project_includes(${subdir})
  endforeach()
endfunction()
