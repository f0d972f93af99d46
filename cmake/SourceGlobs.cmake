# Sources are picked up by folder so that adding a file never means editing a shared list.

function(nuvek_glob_sources out)
    set(found "")
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND found ${files})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Core is every .cpp below Sources/ that is not Qt code: Sources/app, Sources/ui and views/
# subfolders belong to the UI library.
function(nuvek_glob_core_sources out root)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${root}/*.cpp")
    list(FILTER files EXCLUDE REGEX "/${root}/(app|ui)/")
    list(FILTER files EXCLUDE REGEX "/views/")
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# The Qt side: Sources/app, Sources/ui and views/ folders anywhere below Sources.
function(nuvek_glob_ui_sources out)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Sources/*.cpp")
    set(ui ${all})
    list(FILTER ui INCLUDE REGEX "/Sources/(app|ui)/|/views/")
    set(${out} ${ui} PARENT_SCOPE)
endfunction()
