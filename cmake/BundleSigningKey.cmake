# The key pair of bundle signatures. The public key is compiled into the program, which then
# trusts only bundles signed with its private half (the installer scripts and the updater ask
# the program's own "--verify-bundle").
#
# A release configures NUVEK_BUNDLE_PUBLIC_KEY (and, to sign here, NUVEK_BUNDLE_SIGNING_KEY;
# `nuvek-sign-bundle --key <pem> --print-public-key` gives the public key of a private one).
# Left empty, the build makes a throw-away pair inside the build folder, compiles its public key
# in and signs the bundle it assembles with it, so that a developer's bundle verifies. That
# private key never leaves the build folder; no key belongs in the repository.
#
# Sets NUVEK_BUNDLE_EFFECTIVE_PUBLIC_KEY and NUVEK_BUNDLE_EFFECTIVE_SIGNING_KEY (may be empty).

set(NUVEK_BUNDLE_PUBLIC_KEY "" CACHE STRING
    "Ed25519 public key bundles must be signed with, 64 hexadecimal digits; empty: a throw-away key of this build folder")
set(NUVEK_BUNDLE_SIGNING_KEY "" CACHE FILEPATH
    "Ed25519 private key (PEM) to sign the assembled bundle with, when NUVEK_BUNDLE_PUBLIC_KEY is set")

if(NUVEK_BUNDLE_PUBLIC_KEY STREQUAL "")
    set(_folder "${CMAKE_BINARY_DIR}/bundle-signing")
    set(_key "${_folder}/throwaway-ed25519.pem")
    find_program(NUVEK_OPENSSL openssl REQUIRED)
    if(NOT EXISTS "${_key}")
        file(MAKE_DIRECTORY "${_folder}")
        file(CHMOD "${_folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        execute_process(COMMAND "${NUVEK_OPENSSL}" genpkey -algorithm ed25519 -out "${_key}"
                        RESULT_VARIABLE _failed ERROR_VARIABLE _error)
        if(_failed)
            message(FATAL_ERROR "Could not make the throw-away bundle signing key: ${_error}")
        endif()
    endif()
    # The public key's DER form ends with the 32 raw bytes the verifier takes.
    execute_process(COMMAND "${NUVEK_OPENSSL}" pkey -in "${_key}" -pubout -outform DER
                            -out "${_folder}/public.der"
                    RESULT_VARIABLE _failed ERROR_VARIABLE _error)
    if(_failed)
        message(FATAL_ERROR "Could not read the throw-away bundle signing key: ${_error}")
    endif()
    file(READ "${_folder}/public.der" _der HEX)
    string(LENGTH "${_der}" _length)
    math(EXPR _start "${_length} - 64")
    string(SUBSTRING "${_der}" ${_start} 64 NUVEK_BUNDLE_EFFECTIVE_PUBLIC_KEY)
    set(NUVEK_BUNDLE_EFFECTIVE_SIGNING_KEY "${_key}")
else()
    if(NOT NUVEK_BUNDLE_PUBLIC_KEY MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "NUVEK_BUNDLE_PUBLIC_KEY must be 64 hexadecimal digits")
    endif()
    string(LENGTH "${NUVEK_BUNDLE_PUBLIC_KEY}" _length)
    if(NOT _length EQUAL 64)
        message(FATAL_ERROR "NUVEK_BUNDLE_PUBLIC_KEY must be 64 hexadecimal digits")
    endif()
    set(NUVEK_BUNDLE_EFFECTIVE_PUBLIC_KEY "${NUVEK_BUNDLE_PUBLIC_KEY}")
    set(NUVEK_BUNDLE_EFFECTIVE_SIGNING_KEY "${NUVEK_BUNDLE_SIGNING_KEY}")
endif()
