#pragma once
#include <QString>
#include <utility>

// A new widget (or other object) with its object name, by which the tests, the key handling
// and the stored layouts find it.
template <class T, class... Args>
T* NewNamed(const char* name, Args&&... args) {
    auto* object = new T(std::forward<Args>(args)...);
    object->setObjectName(QLatin1String(name));
    return object;
}
