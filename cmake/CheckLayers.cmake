# The layering wall: core (Sources/ without app/, ui/ and views/ folders) and the platform
# interfaces (platform/include) include no Qt header and no platform implementation; an
# interface includes only other interfaces. ICU's headers (unicode/...) are included by the text
# module (Sources/text) alone, anywhere in the program. Fails naming every offending file and
# line.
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

set(icu "^unicode/")
# Every source file of the program; which rules apply to one depends on where it lies.
file(GLOB_RECURSE program_files LIST_DIRECTORIES false
     "${ROOT}/Sources/*.h" "${ROOT}/Sources/*.hpp" "${ROOT}/Sources/*.cpp"
     "${ROOT}/platform/*.h" "${ROOT}/platform/*.hpp" "${ROOT}/platform/*.cpp"
     "${ROOT}/sleep-status/*.h" "${ROOT}/sleep-status/*.cpp")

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
foreach(file IN LISTS program_files)
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    set(is_interface FALSE)
    set(is_core FALSE)
    if(shown MATCHES "^platform/include/")
        set(is_interface TRUE)
    elseif(shown MATCHES "^Sources/" AND NOT shown MATCHES "^Sources/(app|ui)/|/views/")
        set(is_core TRUE)
    endif()
    set(is_text FALSE)
    if(shown MATCHES "^Sources/text/")
        set(is_text TRUE)
    endif()
    file(STRINGS "${file}" includes ENCODING UTF-8
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header
                             "${line}")
        set(reason "")
        if(header MATCHES "${icu}" AND NOT is_text)
            set(reason "includes ICU outside Sources/text")
        elseif(NOT is_core AND NOT is_interface)
            # Qt and implementations belong outside core.
        elseif(header MATCHES "${qt}")
            set(reason "includes Qt")
        elseif(header MATCHES "${implementation}")
            set(reason "includes a platform implementation")
        elseif(is_interface AND line MATCHES "\"" AND NOT header MATCHES "^platform/[^/]+$")
            set(reason "an interface includes something that is not an interface")
        endif()
        if(reason)
            line_number_of("${file}" "${line}" number)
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
            "interface in platform/include, handed in at construction. Text that needs ICU goes "
            "through the text module (Sources/text).")
endif()
