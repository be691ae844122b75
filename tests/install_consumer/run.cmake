# Installs the library from the build tree into a staging prefix, moves the
# prefix elsewhere (the package must not remember where it was installed), then
# configures, builds and tests each project of PROJECTS against it with CTest.
# A project that asks for an unknown component must fail with its name.
# Variables: BUILD_DIR, PROJECTS, WORK_DIR, GENERATOR, CXX, CXX_FLAGS,
# BUILD_TYPE; for the mingw-w64 build also TOOLCHAIN and EMULATOR (Wine).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

step("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/staging"
     --component leadernote_dev)
file(RENAME "${WORK_DIR}/staging" "${WORK_DIR}/prefix")

set(configure_args -G "${GENERATOR}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(TOOLCHAIN)
  # The toolchain confines package searches to the mingw-w64 root: name the
  # package's folder directly.
  list(APPEND configure_args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}"
       "-Dleadernote_DIR=${WORK_DIR}/prefix/lib/cmake/leadernote"
       "-DCMAKE_CROSSCOMPILING_EMULATOR=${EMULATOR}")
else()
  list(APPEND configure_args "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix")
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
