# The API reference: Doxygen over the installed headers (include/tarnex), set up by docs/Doxyfile.in.
#   cmake --build build --target docs     writes build/docs/api/html/index.html
#   test docs_api_reference                fails on any warning of Doxygen, so on an undocumented public
#                                          member of CTarnex, CSysCfg, CSysCfgDb, tarnex.h, Error.h or Object.h
# Both fail on a warning: the reference is built without one or not at all.
if(TARNEX_BUILD_TESTS)
  find_package(Doxygen REQUIRED)
else()
  find_package(Doxygen)
endif()

# Writes the Doxyfile of one run into out and names the command that runs it in command_var.
function(tarnex_api_reference out command_var)
  set(TARNEX_DOXYGEN_OUTPUT ${out})
  set(TARNEX_DOXYGEN_WARNINGS ${out}/warnings.log)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${out}/Doxyfile @ONLY)
  set(${command_var} ${CMAKE_COMMAND} -DDOXYGEN=${DOXYGEN_EXECUTABLE} -DDOXYFILE=${out}/Doxyfile
    -DWARNINGS=${out}/warnings.log -DREFERENCE=${out}/html/index.html -P ${PROJECT_SOURCE_DIR}/cmake/RunDoxygen.cmake
    PARENT_SCOPE)
endfunction()

if(DOXYGEN_FOUND)
  tarnex_api_reference(${CMAKE_BINARY_DIR}/docs/api docs_command)
  add_custom_target(docs COMMAND ${docs_command} COMMENT "API reference from include/tarnex" VERBATIM)
  if(TARNEX_BUILD_TESTS)
    # A run of its own, so that the test and the target never write the same files at once.
    tarnex_api_reference(${CMAKE_BINARY_DIR}/docs/api-check test_command)
    add_test(NAME docs_api_reference COMMAND ${test_command})
  endif()
else()
  add_custom_target(docs COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen is not installed (scripts/setup.sh installs it)"
    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
