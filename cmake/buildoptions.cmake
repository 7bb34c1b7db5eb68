# build_options: the compiler flags of every target built here: the warnings, and with SANITIZE
# or FUZZ the sanitizers' instrumentation. link_build_options() links it to every target of the
# tree once all folders are read (deferred to the end of the top CMakeLists.txt, so that a folder
# or target added there after this point is not missed), so that a new target takes it without a
# line of its own.
# Imported and interface targets compile nothing here and are left alone.
add_library(build_options INTERFACE)
# compile_commands.json in the build tree: each object's flags, which tests/cmake checks.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
target_compile_options(build_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# The unit tests' own code (targets with the property TEST_CODE) is compiled unoptimised: it spends
# its time in the libraries it calls, which keep their optimisation, and optimising GoogleTest's
# expansions took most of the build's time.
set(test_code $<BOOL:$<TARGET_PROPERTY:TEST_CODE>>)
target_compile_options(build_options INTERFACE $<${test_code}:-O0>)
if(FUZZ)
  # Every library carries the fuzzer's coverage marks, so that a fuzz target
  # links the library it exercises and sees its branches.
  # Undefined behaviour stops the run like a crash, so that the fuzzer reports it.
  target_compile_options(build_options INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow>
    $<$<COMPILE_LANGUAGE:C,CXX>:-fno-sanitize-recover=undefined,float-cast-overflow>)
  target_link_options(build_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(SANITIZE)
  # float-cast-overflow is not part of "undefined": a float turned into an int it does not fit.
  target_compile_options(build_options INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(build_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  # A debug build with the sanitizers still optimises a little: the program tests push whole
  # frames through it, and at -O0 they took twice as long.
  target_compile_options(build_options INTERFACE $<$<AND:$<CONFIG:Debug>,$<NOT:${test_code}>>:-O1>)
endif()

# link_build_options(DIR): build_options for every target made in DIR and the folders below it.
function(link_build_options dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${t} PRIVATE build_options)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    link_build_options(${sub})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL link_build_options ${CMAKE_SOURCE_DIR})
