# Every folder of src/ is globbed, so adding a class needs no edit of the build files.
function(vok_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder; every *.cpp in it is part of the program.
# vok_test(name folder [WINDOWS] [TIMEOUT seconds] libraries...): one test program of a folder;
# each of its tests may run for the given time (CTest's default when not given). A program
# of the window side says WINDOWS: its main makes a widget application; the others run on
# Qt Gui alone, as the model does.
function(vok_test name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WINDOWS" "TIMEOUT" "")
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/testmain.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest Qt6::Test)
  target_compile_definitions(${name} PRIVATE
      VOK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(arg_WINDOWS)
    target_compile_definitions(${name} PRIVATE VOK_TEST_WINDOWS)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  # The label names the program, so that a run can pick the tests of some programs.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name})
  if(arg_TIMEOUT)
    list(APPEND properties TIMEOUT ${arg_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 PROPERTIES ${properties})
endfunction()

# vok_without_widgets(target): stops the configuration when Qt Widgets is among the libraries
# the target links, directly or through others; the model's programs prove so that the model
# has no windows.
function(vok_without_widgets target)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      message(FATAL_ERROR "${target} must not link Qt Widgets")
    endif()
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(property LINK_LIBRARIES)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      set(property INTERFACE_LINK_LIBRARIES)
    endif()
    get_target_property(linked ${current} ${property})
    if(linked)
      list(APPEND pending ${linked})
    endif()
  endwhile()
endfunction()
