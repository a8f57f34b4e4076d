#pragma once

#include <QtTest>

#include <functional>

// Each folder's tests link into one executable; every test class registers itself under its file's
// name, and CTest runs one class per process by naming it as the first argument.
namespace korvane {

using TestRunner = std::function<int(int argc, char** argv)>;
bool registerTest(const char* sourceFile, TestRunner runner);

}

#define KORVANE_TEST(TestObject)                                                                   \
    static const bool korvaneTestRegistered = korvane::registerTest(__FILE__, [](int argc, char** argv) { \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    });
