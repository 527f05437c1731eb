# Writes OUTPUT from TEMPLATE with BUILD_COMMIT: the short commit of SOURCE_DIR's checkout, with
# ", modified" when tracked files differ from it; empty outside a checkout. configure_file leaves
# the file alone when nothing changed, so nothing is rebuilt.
set(BUILD_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND commit)
        set(BUILD_COMMIT "git ${commit}")
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                        OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed AND changes)
            string(APPEND BUILD_COMMIT ", modified")
        endif()
    endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
