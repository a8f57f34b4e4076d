# korvane_test_costs(table names costs): the tests the cost table names, and the seconds of each.
# The table (KorvaneTestCosts.txt) has a line "seconds name" for each long test; "#" begins a comment.
# Read both when CMake sets the tests up and when CTest makes the split files' tests.
function(korvane_test_costs table names costs)
    set(found_names)
    set(found_costs)
    file(STRINGS "${table}" lines REGEX "^[0-9]")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9]+(\\.[0-9]+)?) +([^ ].*[^ ]|[^ ])$")
            list(APPEND found_costs "${CMAKE_MATCH_1}")
            list(APPEND found_names "${CMAKE_MATCH_3}")
        else()
            message(FATAL_ERROR "${table}: \"${line}\" is no \"seconds name\" line")
        endif()
    endforeach()
    set(${names} "${found_names}" PARENT_SCOPE)
    set(${costs} "${found_costs}" PARENT_SCOPE)
endfunction()

# korvane_test_cost(name names costs out): the seconds the table gives the test, or nothing.
function(korvane_test_cost name names costs out)
    list(FIND names "${name}" at)
    if(at LESS 0)
        set(${out} "" PARENT_SCOPE)
    else()
        list(GET costs ${at} cost)
        set(${out} "${cost}" PARENT_SCOPE)
    endif()
endfunction()
