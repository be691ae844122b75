# Builds and installs the library from a clean copy of the source tree with
# the commands of docs/library.md as written (the library-only build, native or
# mingw-w64), the prefix of the install command being the test's own; moves
# the prefix elsewhere (the package must not remember where it was installed);
# checks that the reference and the toolchain file are in it; then configures,
# builds and tests each project of PROJECTS against it with CTest. A project
# that asks for an unknown component must fail with its name.
# Variables: SOURCE_DIR, PROJECTS, WORK_DIR, GENERATOR, CXX, CXX_FLAGS,
# BUILD_TYPE, LAUNCHER (may be empty), DOXYGEN (the build found doxygen); for
# the mingw-w64 build also TOOLCHAIN (non-empty) and EMULATOR (Wine).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

# A clean source tree: everything but the build folders and the repository.
set(source "${WORK_DIR}/source")
file(MAKE_DIRECTORY "${source}")
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*" "${SOURCE_DIR}/.*")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(build.*|out|dist|\\.git|\\.|\\.\\.)$")
    file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${source}")
  endif()
endforeach()

# The commands of docs/library.md: the indented lines after the marker
# comment of the build at hand.
if(TOOLCHAIN)
  set(marker "<!-- library-only build: mingw-w64 -->")
else()
  set(marker "<!-- library-only build: native -->")
endif()
file(STRINGS "${source}/docs/library.md" page ENCODING UTF-8)
set(commands "")
set(inside FALSE)
foreach(line IN LISTS page)
  if(line STREQUAL marker)
    set(inside TRUE)
  elseif(inside AND line MATCHES "^    (.+)$")
    list(APPEND commands "${CMAKE_MATCH_1}")
  elseif(inside AND commands)
    break()
  endif()
endforeach()
list(LENGTH commands count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "docs/library.md: no configure, build and install commands after \"${marker}\"")
endif()

# Run as written from the top of the copy, with the compiler and flags of this
# build (from the environment, which the commands leave to CMake) and the
# prefix of this test.
set(ENV{CXX} "${CXX}")
set(ENV{CXXFLAGS} "${CXX_FLAGS}")
if(LAUNCHER)
  set(ENV{CMAKE_CXX_COMPILER_LAUNCHER} "${LAUNCHER}")
endif()
foreach(command IN LISTS commands)
  separate_arguments(args UNIX_COMMAND "${command}")
  list(POP_FRONT args tool)
  if(NOT tool STREQUAL "cmake")
    message(FATAL_ERROR "docs/library.md: not a cmake command: ${command}")
  endif()
  list(FIND args --prefix at)
  if(NOT at EQUAL -1)
    math(EXPR at "${at} + 1")
    list(REMOVE_AT args ${at})
    list(INSERT args ${at} "${WORK_DIR}/staging")
  endif()
  message(STATUS "${command}")
  execute_process(COMMAND "${CMAKE_COMMAND}" ${args} WORKING_DIRECTORY "${source}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${command}\n${out}")
  endif()
endforeach()
file(RENAME "${WORK_DIR}/staging" "${WORK_DIR}/prefix")
set(prefix "${WORK_DIR}/prefix")

set(installed "${prefix}/lib/cmake/leadernote/mingw-w64-x86_64.cmake")
if(DOXYGEN)
  list(APPEND installed "${prefix}/share/doc/leadernote/html/index.html")
endif()
foreach(file IN LISTS installed)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

set(configure_args -G "${GENERATOR}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(TOOLCHAIN)
  # The installed toolchain file, as a Windows consumer uses it. It confines
  # package searches to the mingw-w64 root: name the package's folder directly.
  list(APPEND configure_args
       "-DCMAKE_TOOLCHAIN_FILE=${prefix}/lib/cmake/leadernote/mingw-w64-x86_64.cmake"
       "-Dleadernote_DIR=${prefix}/lib/cmake/leadernote"
       "-DCMAKE_CROSSCOMPILING_EMULATOR=${EMULATOR}")
else()
  list(APPEND configure_args "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${prefix}")
endif()

foreach(project IN LISTS PROJECTS)
  get_filename_component(name "${project}" NAME)
  set(build "${WORK_DIR}/${name}")
  step("${CMAKE_COMMAND}" -S "${project}" -B "${build}" ${configure_args})
  step("${CMAKE_COMMAND}" --build "${build}" --parallel 2)
  step("${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure --no-tests=error)
endforeach()

# An unknown component: configuring fails and says which one.
set(bad "${WORK_DIR}/unknown_component")
file(WRITE "${bad}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(unknown_component LANGUAGES CXX)
find_package(leadernote REQUIRED COMPONENTS cadgaibu nosuchpart)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${bad}" -B "${bad}/build" ${configure_args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "no component nosuchpart")
  message(FATAL_ERROR "an unknown component was not reported:\n${out}${err}")
endif()
