#pragma once
#include <memory>

// A process-wide object owned here and reached through its global pointer while it lives: the
// pointer is set when the object is made and cleared before the object goes.
template <class T> class TInstalled {
public:
    explicit TInstalled(T*& global) : m_global(global), m_object(std::make_unique<T>()) {
        m_global = m_object.get();
    }
    ~TInstalled() { m_global = nullptr; }
    TInstalled(const TInstalled&) = delete;
    TInstalled& operator=(const TInstalled&) = delete;

    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object.get(); }

private:
    T*& m_global;
    std::unique_ptr<T> m_object;
};
