#pragma once
#include <QObject>
#include <functional>

// Test classes register themselves so that one program per area runs all of its files.
struct TestRegistrar {
    TestRegistrar(const char* name, std::function<QObject*()> factory);
};

#define QZ_REGISTER_TEST(Class)                                                                    \
    static TestRegistrar s_qzTestRegistrar_##Class(#Class, [] { return new Class; });
