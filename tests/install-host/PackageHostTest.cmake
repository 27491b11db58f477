# Runs as a CTest script: builds the Debian packages as scripts/package.sh does (a library build for /usr),
# unpacks libtarnex0 and libtarnex-dev into a scratch root and builds and runs the host against them, once
# through the CMake package and once through pkg-config.
include(${CMAKE_CURRENT_LIST_DIR}/HostChecks.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/library)
set(root ${WORK_DIR}/root)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
    -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_DEMO=OFF -DTARNEX_BUILD_BENCH=OFF)
run(${CMAKE_COMMAND} --build ${build} -j4)
execute_process(COMMAND cpack -G DEB WORKING_DIRECTORY ${build} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()

foreach(package libtarnex0 libtarnex-dev)
  file(GLOB deb ${build}/${package}_*.deb)
  if(NOT deb)
    message(FATAL_ERROR "no package ${package} in ${build}")
  endif()
  run(dpkg-deb -f ${deb} Package Depends)
  message(STATUS "${package}: ${LAST_OUTPUT}")
  if(package STREQUAL "libtarnex-dev" AND NOT LAST_OUTPUT MATCHES "libtarnex0 \\(= ")
    message(FATAL_ERROR "libtarnex-dev does not depend on its library: ${LAST_OUTPUT}")
  endif()
  run(dpkg -x ${deb} ${root})
endforeach()

file(GLOB_RECURSE library ${root}/usr/lib/*/libtarnex.so.0)
file(GLOB_RECURSE data ${root}/usr/share/tarnex/tarnex-profiles.txt)
if(NOT library OR NOT data)
  message(FATAL_ERROR "the packages lack the library or its data file")
endif()
get_filename_component(libdir ${library} DIRECTORY)

build_and_run_host(${root}/usr ${WORK_DIR}/cmake-host)

# pkg-config: the flags of tarnex.pc, and the library found from the unpacked folder.
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
run(pkg-config --cflags --libs tarnex)
string(STRIP "${LAST_OUTPUT}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(c++ -std=c++17 -fPIC ${HOST_SOURCE}/../host.cpp ${flags} -Wl,-rpath,${libdir} -o ${WORK_DIR}/pc-host)
run(${WORK_DIR}/pc-host --auto-cancel all)
expect_every_dialog("${LAST_OUTPUT}")
