/*
 * Keeps the test classes that register themselves during static initialization in a map keyed by
 * source file name, and runs one of them or all of them.
 */
#include "testregistry.h"

#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <vector>

namespace korvane {

QMap<QString, TestRunner>& registry()
{
    // A function-local static is built on first use, so registrations from other files' static
    // initializers find it ready, whatever their order.
    static QMap<QString, TestRunner> tests;
    return tests;
}

bool registerTest(const char* sourceFile, TestRunner runner)
{
    // "tst_foo.cpp" is registered as "tst_foo"; a second file with the same base name replaces the
    // first.
    registry().insert(QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName(), std::move(runner));
    return true;
}

// With a registered name first, runs that class with the remaining arguments; with none, runs all.
int runTests(int argc, char** argv)
{
    // A first argument that starts with '-' is a QTest option, so every class runs with it.
    if (argc > 1 && argv[1][0] != '-') {
        const auto found = registry().constFind(QString::fromLocal8Bit(argv[1]));
        if (found == registry().constEnd()) {
            std::fprintf(stderr, "no test named %s; the tests are:\n", argv[1]);
            for (const QString& name : registry().keys())
                std::fprintf(stderr, "  %s\n", qPrintable(name));
            return 2;
        }
        // The class name is dropped, so QTest sees argv[0] followed only by its own options.
        std::vector<char*> args{argv[0]};
        args.insert(args.end(), argv + 2, argv + argc);
        return found.value()(int(args.size()), args.data());
    }
    int failed = 0;
    for (const TestRunner& run : registry())
        failed += run(argc, argv) != 0;
    return failed;
}

}
