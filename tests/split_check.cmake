# cmake -D WORK=<scratch folder> -P split_check.cmake
# Feeds cmake/KorvaneTestSplit.cmake the listings of a stand-in test executable and checks the
# tests it gives CTest: every function and row has one, a name Qt Test cannot take back keeps its
# function whole, a file that cannot be listed stays one test, and a new build is listed again.
# A test the cost table names has its seconds as its cost; a new table is read again.
cmake_minimum_required(VERSION 3.16)

function(add_test name executable)
    if(NOT executable STREQUAL korvane_split_executable)
        message(FATAL_ERROR "${name} runs ${executable}")
    endif()
    set(line "${name} <-")
    foreach(argument IN LISTS ARGN)
        string(APPEND line " '${argument}'")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY split_check_tests "${line}")
endfunction()
function(set_tests_properties name)
    list(FIND ARGN COST at)
    if(at GREATER -1)
        math(EXPR at "${at} + 1")
        list(GET ARGN ${at} cost)
        set_property(GLOBAL APPEND PROPERTY split_check_costs "${name} ${cost}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(korvane_split_executable "${WORK}/tests_exe")
set(korvane_split_functions tst_functions)
set(korvane_split_rows tst_rows tst_failing tst_global tst_silent)
set(korvane_split_timeout 300)
set(korvane_split_environment "CHECK=1")
set(korvane_split_directory "${WORK}")
set(korvane_split_settings "${WORK}/settings.cmake")
set(korvane_split_tests "${WORK}/tests.cmake")
set(korvane_split_cmake "${CMAKE_COMMAND}")
set(korvane_split_costs "${WORK}/costs.txt")
file(WRITE "${korvane_split_settings}" "")
file(WRITE "${korvane_split_costs}" "# seconds name
7 tst_failing
3.5 tst_functions:plain
12 tst_rows:table:a, b
1 tst_gone:nothing
")

# A stand-in for a test folder's executable: "exe tst_file -datatags" as Qt Test lists them.
function(write_executable rows)
    file(WRITE "${korvane_split_executable}" "#!/bin/sh
test \"$2\" = -datatags || exit 9
test \"$CHECK\" = 1 || exit 8
case \"$1\" in
tst_rows|tst_functions) printf '%s\\n' ${rows} ;;
tst_failing) echo 'tst_Failing f'; exit 3 ;;
tst_global) echo 'tst_Global f row __global__ g' ;;
tst_silent) ;;
esac
")
    execute_process(COMMAND chmod +x "${korvane_split_executable}")
endfunction()

function(expect_tests)
    set_property(GLOBAL PROPERTY split_check_tests "")
    set_property(GLOBAL PROPERTY split_check_costs "")
    include("${CMAKE_CURRENT_LIST_DIR}/../cmake/KorvaneTestSplit.cmake")
    get_property(made GLOBAL PROPERTY split_check_tests)
    if(NOT made STREQUAL ARGN)
        string(REPLACE ";" "\n  " made "${made}")
        string(REPLACE ";" "\n  " expected "${ARGN}")
        message(FATAL_ERROR "The tests made:\n  ${made}\nThe tests expected:\n  ${expected}")
    endif()
endfunction()

function(expect_costs)
    get_property(given GLOBAL PROPERTY split_check_costs)
    if(NOT given STREQUAL ARGN)
        message(FATAL_ERROR "The costs given: ${given}\nThe costs expected: ${ARGN}")
    endif()
endfunction()

# Not built yet: each file is one test, whose run then fails as unbuilt.
expect_tests("tst_functions <- 'tst_functions'" "tst_rows <- 'tst_rows'" "tst_failing <- 'tst_failing'"
             "tst_global <- 'tst_global'" "tst_silent <- 'tst_silent'")
expect_costs("tst_failing 7")

# A row's name is passed back as listed (spaces, commas, a colon, a question mark, Cyrillic). A row
# whose name holds a semicolon or a bracket, or two rows of one name (Qt Test would run the first
# alone) keep their function whole. A split into functions gives each function once.
write_executable("'tst_Rows plain' 'tst_Rows table first row' 'tst_Rows table a, b' 'tst_Rows table c:d?' \
'tst_Rows table Стоп' 'tst_Rows semicolon x;y' 'tst_Rows semicolon z' 'tst_Rows bracketed x [y]' \
'tst_Rows bracketed z' 'tst_Rows twice same' 'tst_Rows twice other' 'tst_Rows twice same'")
set(functions "tst_functions:plain <- 'tst_functions' 'plain'" "tst_functions:table <- 'tst_functions' 'table'"
              "tst_functions:semicolon <- 'tst_functions' 'semicolon'"
              "tst_functions:bracketed <- 'tst_functions' 'bracketed'" "tst_functions:twice <- 'tst_functions' 'twice'")
set(whole "tst_failing <- 'tst_failing'" "tst_global <- 'tst_global'" "tst_silent <- 'tst_silent'")
expect_tests(${functions} "tst_rows:plain <- 'tst_rows' 'plain'"
             "tst_rows:table:first row <- 'tst_rows' 'table:first row'" "tst_rows:table:a, b <- 'tst_rows' 'table:a, b'"
             "tst_rows:table:c:d? <- 'tst_rows' 'table:c:d?'" "tst_rows:table:Стоп <- 'tst_rows' 'table:Стоп'"
             "tst_rows:semicolon <- 'tst_rows' 'semicolon'" "tst_rows:bracketed <- 'tst_rows' 'bracketed'"
             "tst_rows:twice <- 'tst_rows' 'twice'" ${whole})
expect_costs("tst_functions:plain 3.5" "tst_rows:table:a, b 12" "tst_failing 7")

# The list is kept until the executable is built again; then a new row has its test.
execute_process(COMMAND sleep 0.01)
write_executable("'tst_Rows plain' 'tst_Rows added first' 'tst_Rows added second'")
set(functions "tst_functions:plain <- 'tst_functions' 'plain'" "tst_functions:added <- 'tst_functions' 'added'")
expect_tests(${functions} "tst_rows:plain <- 'tst_rows' 'plain'" "tst_rows:added:first <- 'tst_rows' 'added:first'"
             "tst_rows:added:second <- 'tst_rows' 'added:second'" ${whole})
expect_costs("tst_functions:plain 3.5" "tst_failing 7")

# A new cost table gives the tests made again their new costs.
execute_process(COMMAND sleep 0.01)
file(WRITE "${korvane_split_costs}" "2 tst_rows:added:first\n40 tst_functions:plain\n")
expect_tests(${functions} "tst_rows:plain <- 'tst_rows' 'plain'" "tst_rows:added:first <- 'tst_rows' 'added:first'"
             "tst_rows:added:second <- 'tst_rows' 'added:second'" ${whole})
expect_costs("tst_functions:plain 40" "tst_rows:added:first 2")
message(STATUS "The split test lists are as expected")
