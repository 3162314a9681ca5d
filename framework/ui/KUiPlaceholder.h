#pragma once

// What an empty getter of the window layer hands out after its error
// report, so that no caller ever holds a null reference. One object per
// class, made on first use, belonging to nobody and never released.
template <class T> T& uiPlaceholder()
{
    static T* object = new T();
    return *object;
}
