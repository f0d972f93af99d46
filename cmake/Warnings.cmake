function(nuvek_apply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wno-missing-field-initializers)
    # GCC 12's optimiser reports false positives inside libstdc++'s string and vector code
    # (-Wrestrict, -Wmaybe-uninitialized, …); they stay warnings in optimised builds only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE
            $<$<NOT:$<CONFIG:Debug>>:-Wno-error=restrict -Wno-error=maybe-uninitialized
                                     -Wno-error=stringop-overflow -Wno-error=array-bounds>)
    endif()
endfunction()
