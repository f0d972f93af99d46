# The application bundle, assembled in the build folder the way the program is installed:
#   云杉工坊.app/Contents/Info.plist          (identifier, name, executable, version, build)
#   云杉工坊.app/Contents/MacOS/nuvek-hotkeys, and nuvek-sleep-status once it is built
#   云杉工坊.app/Contents/_CodeSignature/     (when a signing key is at hand)
# It is made afresh whenever a program changes, so nothing stale stays inside its signature.

set(NUVEK_APP_VERSION "0.6.7" CACHE STRING "Marketing version of the bundle (CFBundleShortVersionString)")
set(NUVEK_APP_BUILD "46" CACHE STRING "Build number of the bundle (CFBundleVersion)")

set(NUVEK_APP_BUNDLE "${CMAKE_BINARY_DIR}/云杉工坊.app")
configure_file(cmake/Info.plist.in "${CMAKE_BINARY_DIR}/bundle/Info.plist" @ONLY)

set(_programs nuvek-hotkeys)
if(TARGET nuvek-sleep-status)
    list(APPEND _programs nuvek-sleep-status)
endif()
set(_program_files "")
foreach(_program IN LISTS _programs)
    list(APPEND _program_files $<TARGET_FILE:${_program}>)
endforeach()

set(_sign_commands "")
if(NUVEK_BUNDLE_EFFECTIVE_SIGNING_KEY)
    set(_sign_commands COMMAND nuvek-sign-bundle --key "${NUVEK_BUNDLE_EFFECTIVE_SIGNING_KEY}"
                               "${NUVEK_APP_BUNDLE}")
endif()
add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/bundle/assembled.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${NUVEK_APP_BUNDLE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${NUVEK_APP_BUNDLE}/Contents/MacOS"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_BINARY_DIR}/bundle/Info.plist"
            "${NUVEK_APP_BUNDLE}/Contents/Info.plist"
    COMMAND ${CMAKE_COMMAND} -E copy ${_program_files} "${NUVEK_APP_BUNDLE}/Contents/MacOS/"
    ${_sign_commands}
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/bundle/assembled.stamp"
    DEPENDS ${_programs} nuvek-sign-bundle
            "${CMAKE_BINARY_DIR}/bundle/Info.plist"
    COMMENT "Assembling and signing 云杉工坊.app"
    VERBATIM)
add_custom_target(nuvek-app-bundle ALL DEPENDS "${CMAKE_BINARY_DIR}/bundle/assembled.stamp")
