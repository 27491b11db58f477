# What the install tests share: running a command that must succeed, and building the host project against
# an installed tree and running every member through it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# The host's output names the dialog each member opened.
function(expect_every_dialog output)
  foreach(expected "showComplex YWRZ -> frmYWLog" "showComplex PJSBRZ -> frmPJSBLog" "showComplex OTHER -> frmPTFHLog"
                   "showComplex YZXCLRZ -> (none)" "showComplexEx YJREQLOG -> frmYjReqLog" "showDate -> FrmDate")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing in the host's output: ${expected}")
    endif()
  endforeach()
endfunction()

# The host opens the embedded default database (SQLite) through the component and reads its business date.
function(expect_embedded_database host folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  run(${host} today ${folder})
endfunction()

# Builds HOST_SOURCE against the package installed below prefix (extra CMake arguments after it), runs it.
function(build_and_run_host prefix build)
  run(${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${build} -DCMAKE_PREFIX_PATH=${prefix} ${ARGN})
  run(${CMAKE_COMMAND} --build ${build})
  run(${build}/installed-host --auto-cancel all)
  expect_every_dialog("${LAST_OUTPUT}")
  expect_embedded_database(${build}/installed-host ${build}/today)
endfunction()
