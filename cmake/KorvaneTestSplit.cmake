# Included by CTest for a test folder with split files (korvane_add_test_folder): gives each test
# function of a file of korvane_split_functions, and each function and data row of a file of
# korvane_split_rows, a test of its own, "tst_file:function" running "exe tst_file function", and
# "tst_file:function:row" running "exe tst_file function:row". The executable lists them itself (Qt
# Test's -datatags); the tests are kept beside it and made again when the executable or the split
# changes. A file that cannot be listed stays one test, so that its fault shows when the tests run.
# A function runs all its rows in one test when a row's name holds a character CMake's lists cannot
# carry (a semicolon or a bracket), or when two rows share a name (Qt Test runs the first alone).
# A test the cost table korvane_split_costs names gets its seconds as its COST.

# CTest reads this with no policies set; the lists here are tested with IN_LIST.
cmake_policy(PUSH)
cmake_policy(VERSION 3.16)
include("${CMAKE_CURRENT_LIST_DIR}/KorvaneTestCosts.cmake")

function(korvane_split_test text file selector)
    set(name "${file}")
    set(arguments "[==[${file}]==]")
    if(NOT selector STREQUAL "")
        string(APPEND name ":${selector}")
        string(APPEND arguments " [==[${selector}]==]")
    endif()
    string(APPEND ${text} "add_test([==[${name}]==] [==[${korvane_split_executable}]==] ${arguments})\n"
           "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${korvane_split_timeout} "
           "ENVIRONMENT [==[${korvane_split_environment}]==] WORKING_DIRECTORY [==[${korvane_split_directory}]==]")
    korvane_test_cost("${name}" "${korvane_split_cost_names}" "${korvane_split_cost_seconds}" cost)
    if(NOT cost STREQUAL "")
        string(APPEND ${text} " COST ${cost}")
    endif()
    string(APPEND ${text} ")\n")
    set(${text} "${${text}}" PARENT_SCOPE)
endfunction()

# The selectors of one file's tests ("function" or "function:row"); nothing when it cannot be listed.
function(korvane_split_selectors file rows out)
    set(${out} "" PARENT_SCOPE)
    if(NOT EXISTS "${korvane_split_executable}")
        return()
    endif()
    execute_process(COMMAND "${korvane_split_cmake}" -E env ${korvane_split_environment}
                            "${korvane_split_executable}" ${file} -datatags
                    WORKING_DIRECTORY "${korvane_split_directory}" TIMEOUT 120
                    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR NOT listed MATCHES "[^\n]")
        message(WARNING "${file} did not list its test functions (${status}): it runs as one test.\n${errors}")
        return()
    endif()
    string(ASCII 1 uncarried)
    foreach(sign ";" "[" "]")
        string(REPLACE "${sign}" "${uncarried}" listed "${listed}")
    endforeach()
    string(REGEX MATCHALL "[^\n]+" lines "${listed}")
    set(found)
    set(whole)
    foreach(line IN LISTS lines)
        # Rows of a global table would need their own selector.
        if(line MATCHES " __global__( |$)" OR NOT line MATCHES "^[^ ]+ ([^ ]+)( (.*))?$")
            message(WARNING "${file} listed \"${line}\", which names no function and row: it runs as one test.")
            return()
        endif()
        set(function "${CMAKE_MATCH_1}")
        set(row "${CMAKE_MATCH_3}")
        if(NOT rows OR row STREQUAL "")
            list(APPEND found "${function}")
            continue()
        endif()
        string(FIND "${row}" "${uncarried}" at)
        if(at GREATER -1 OR "${function}:${row}" IN_LIST found)
            list(APPEND whole "${function}")
        endif()
        list(APPEND found "${function}:${row}")
    endforeach()
    set(selectors)
    foreach(selector IN LISTS found)
        string(REGEX REPLACE ":.*" "" function "${selector}")
        if(function IN_LIST whole)
            set(selector "${function}")
        endif()
        if(NOT selector IN_LIST selectors)
            list(APPEND selectors "${selector}")
        endif()
    endforeach()
    set(${out} "${selectors}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${korvane_split_tests}" OR "${korvane_split_executable}" IS_NEWER_THAN "${korvane_split_tests}"
   OR "${korvane_split_settings}" IS_NEWER_THAN "${korvane_split_tests}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${korvane_split_tests}"
   OR "${korvane_split_costs}" IS_NEWER_THAN "${korvane_split_tests}")
    korvane_test_costs("${korvane_split_costs}" korvane_split_cost_names korvane_split_cost_seconds)
    set(korvane_split_text "")
    foreach(file IN LISTS korvane_split_functions korvane_split_rows)
        set(rows FALSE)
        if(file IN_LIST korvane_split_rows)
            set(rows TRUE)
        endif()
        korvane_split_selectors(${file} ${rows} selectors)
        if(NOT selectors)
            korvane_split_test(korvane_split_text ${file} "")
        endif()
        foreach(selector IN LISTS selectors)
            korvane_split_test(korvane_split_text ${file} "${selector}")
        endforeach()
    endforeach()
    # Another CTest may be listing at the same time: each writes its own file and renames it.
    string(RANDOM LENGTH 8 korvane_split_suffix)
    file(WRITE "${korvane_split_tests}.${korvane_split_suffix}" "${korvane_split_text}")
    file(RENAME "${korvane_split_tests}.${korvane_split_suffix}" "${korvane_split_tests}")
endif()
include("${korvane_split_tests}")
cmake_policy(POP)
