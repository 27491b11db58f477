# Runs as a CTest script: builds the Debian packages with scripts/package.sh, checks them with lintian,
# unpacks libtarnex0 and libtarnex-dev into a scratch root and builds and runs the host against them, once
# through the CMake package and once through pkg-config.
include(${CMAKE_CURRENT_LIST_DIR}/HostChecks.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/library)
set(root ${WORK_DIR}/root)

set(ENV{TARNEX_SKIP_SETUP} 1)
set(ENV{TARNEX_DEB_BUILD} ${build})
set(ENV{TARNEX_DEB_JOBS} 4)
run(bash ${SOURCE_DIR}/scripts/package.sh)

# Debian's own checker: no error and no warning on any of the three packages (overrides only where the
# library's own lintian-overrides file says why).
file(GLOB debs ${build}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three packages in ${build}, found: ${debs}")
endif()
run(lintian --fail-on error,warning --info ${debs})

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
  if(package STREQUAL "libtarnex0")
    # The embedded default needs the SQLite driver; the other kinds' drivers are recommended.
    run(dpkg-deb -f ${deb} Depends Recommends)
    foreach(needed "Depends: .*libqt6sql6-sqlite" "Recommends: .*libqt6sql6-mysql" "Recommends: .*libqt6sql6-odbc"
                   "Recommends: .*tdsodbc")
      if(NOT LAST_OUTPUT MATCHES "${needed}")
        message(FATAL_ERROR "libtarnex0 lacks ${needed}: ${LAST_OUTPUT}")
      endif()
    endforeach()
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
expect_embedded_database(${WORK_DIR}/pc-host ${WORK_DIR}/pc-today)
