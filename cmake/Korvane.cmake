# Helpers shared by every folder's CMakeLists.txt.

# kv_library(NAME DIR [RECURSE] DEPS ...): a static library of every .cpp in DIR.
function(kv_library name dir)
    cmake_parse_arguments(KV "RECURSE" "" "DEPS" ${ARGN})
    if(KV_RECURSE)
        file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    else()
        file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    endif()
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${KV_DEPS})
endfunction()

# kv_test(NAME DIR LIBS ... [LABELS ...]): one GoogleTest executable of every .cpp in tests/DIR.
function(kv_test name dir)
    cmake_parse_arguments(KV "" "" "LIBS;LABELS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
    add_executable(${name} ${_src})
    target_link_libraries(${name} PRIVATE ${KV_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE
        KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # One label per test: the folder, with "-tsan" when it also runs under ThreadSanitizer.
    set(_labels ${dir})
    if("tsan" IN_LIST KV_LABELS)
        set(_labels ${dir}-tsan)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${_labels}" ENVIRONMENT "KORVANE_DATA=${CMAKE_SOURCE_DIR}")
endfunction()
