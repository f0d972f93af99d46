# Shows that the layering check fires: on a small tree with one offence of each kind, besides
# the places where Qt and implementations belong, it must fail and name exactly the offending
# lines.
#
#   cmake -DWORK=<scratch folder> -P cmake/CheckLayersTest.cmake

set(tree "${WORK}/layers-tree")
file(REMOVE_RECURSE "${tree}")

# Allowed: interfaces, the standard library, Qt and implementations outside core.
file(WRITE "${tree}/Sources/rules/Plain.cpp"
     "#include \"rules/Plain.h\"\n\n#include <vector>\n\n#include \"platform/Clock.h\"\n")
file(WRITE "${tree}/Sources/app/Program.cpp"
     "#include <QApplication>\n#include \"platform/qt/QtMainQueue.h\"\n")
file(WRITE "${tree}/Sources/ui/View.h" "#include <QtWidgets/QWidget>\n")
file(WRITE "${tree}/Sources/launcher/views/LauncherView.cpp" "#include <QWidget>\n")
file(WRITE "${tree}/platform/linux/Thread.cpp"
     "#include <QString>\n#include \"platform/posix/FileIO.h\"\n")
file(WRITE "${tree}/platform/include/platform/Clock.h" "#pragma once\n#include <chrono>\n")
file(WRITE "${tree}/Sources/text/TextFolding.cpp"
     "#include \"text/TextFolding.h\"\n\n#include <unicode/translit.h>\n")
# Offences, with an empty line before them so that the line numbers are counted right.
file(WRITE "${tree}/Sources/hotkeys/engine/Engine.cpp"
     "// the engine\n\n#include \"platform/linux/ThreadRunLoop.h\"\n#include <QString>\n")
file(WRITE "${tree}/Sources/shell/Log.h"
     "#pragma once\n#  include <QtCore/QObject>\n#include \"platform/sim/SimDesktop.h\"\n")
file(WRITE "${tree}/Sources/AppModel.h" "#include \"qt/QtAlerts.h\"\n")
file(WRITE "${tree}/Sources/launcher/Matching.cpp"
     "// matching\n\n#include \"text/TextFolding.h\"\n#include <unicode/coll.h>\n")
file(WRITE "${tree}/platform/qt/Names.cpp" "#include <QString>\n#include \"unicode/unistr.h\"\n")
file(WRITE "${tree}/platform/include/platform/Files.h"
     "#pragma once\n#include \"platform/Clock.h\"\n#include \"platform/posix/FileIO.h\"\n"
     "#include \"rules/ShortcutItem.h\"\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "The check passed a tree that breaks the layers:\n${output}")
endif()

set(expected
    "Sources/AppModel.h:1: includes a platform implementation: qt/QtAlerts.h"
    "Sources/hotkeys/engine/Engine.cpp:3: includes a platform implementation: platform/linux/ThreadRunLoop.h"
    "Sources/hotkeys/engine/Engine.cpp:4: includes Qt: QString"
    "Sources/launcher/Matching.cpp:4: includes ICU outside Sources/text: unicode/coll.h"
    "Sources/shell/Log.h:2: includes Qt: QtCore/QObject"
    "Sources/shell/Log.h:3: includes a platform implementation: platform/sim/SimDesktop.h"
    "platform/include/platform/Files.h:3: includes a platform implementation: platform/posix/FileIO.h"
    "platform/include/platform/Files.h:4: an interface includes something that is not an interface: rules/ShortcutItem.h"
    "platform/qt/Names.cpp:2: includes ICU outside Sources/text: unicode/unistr.h")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "The check did not report \"${line}\". It said:\n${output}")
    endif()
endforeach()
string(REGEX MATCHALL "\n[^\n]*:[0-9]+: " reported "\n${output}")
list(LENGTH reported count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
    message(FATAL_ERROR "The check reported ${count} lines, not ${wanted}:\n${output}")
endif()
file(REMOVE_RECURSE "${tree}")
