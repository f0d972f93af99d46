# The layering wall: core (Sources/ without app/, ui/ and views/ folders) and the platform
# interfaces (platform/include) include no Qt header and no platform implementation; an
# interface includes only other interfaces. Fails naming every offending file and line.
#
#   cmake -DROOT=<source folder> -P cmake/CheckLayers.cmake
#
# The build runs it before core compiles, and ctest runs it as the test "layers".

if(NOT ROOT)
    get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(implementation "^(platform/)?(linux|sim|qt|posix|x11)/")
# <QString>, <QtCore/QString>, <QtWidgets>, "QObject": Qt's class and module headers.
set(qt "^Qt[A-Za-z0-9]*(/|$)|^Q[A-Za-z0-9]+$")

file(GLOB_RECURSE core_files LIST_DIRECTORIES false
     "${ROOT}/Sources/*.h" "${ROOT}/Sources/*.hpp" "${ROOT}/Sources/*.cpp")
list(FILTER core_files EXCLUDE REGEX "^${ROOT}/Sources/(app|ui)/|/views/")
file(GLOB_RECURSE interface_files LIST_DIRECTORIES false
     "${ROOT}/platform/include/*.h" "${ROOT}/platform/include/*.hpp")

# Line number of the first line of `file` that is exactly `line`.
function(line_number_of file line out)
    # Counted in the raw text: file(STRINGS) drops empty lines.
    file(READ "${file}" text)
    string(FIND "${text}" "${line}" offset)
    string(SUBSTRING "${text}" 0 ${offset} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks number)
    math(EXPR number "${number} + 1")
    set(${out} ${number} PARENT_SCOPE)
endfunction()

set(violations "")
foreach(file IN LISTS core_files interface_files)
    file(STRINGS "${file}" includes ENCODING UTF-8
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    string(FIND "${file}" "${ROOT}/platform/include/" is_interface)
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header
                             "${line}")
        set(reason "")
        if(header MATCHES "${qt}")
            set(reason "includes Qt")
        elseif(header MATCHES "${implementation}")
            set(reason "includes a platform implementation")
        elseif(is_interface EQUAL 0 AND line MATCHES "\"" AND NOT header MATCHES "^platform/[^/]+$")
            set(reason "an interface includes something that is not an interface")
        endif()
        if(reason)
            line_number_of("${file}" "${line}" number)
            file(RELATIVE_PATH shown "${ROOT}" "${file}")
            list(APPEND violations "${shown}:${number}: ${reason}: ${header}")
        endif()
    endforeach()
endforeach()

if(violations)
    # One line each, unwrapped, so that editors and CI can jump to them.
    foreach(violation IN LISTS violations)
        message(NOTICE "${violation}")
    endforeach()
    list(LENGTH violations count)
    message(FATAL_ERROR
            "${count} include(s) above cross the layers. Core and the platform interfaces "
            "include no Qt and no platform implementation: Qt code lives in Sources/app, "
            "Sources/ui and views/ folders; an implementation reaches core through an "
            "interface in platform/include, handed in at construction.")
endif()
