#pragma once

#include <QString>

class Bundle;
struct drowsel_function_table;
struct XrmOptionDescRec;

// A loaded saver's function table, read from its bundle.
class SaverTable {
public:
    static SaverTable of(Bundle &bundle);

    // False when the bundle's module could not be loaded or exports no table (the bundle says why).
    bool exists() const { return m_table != nullptr; }

    // The switch table as the bundle exports it (views merge the built-in switches into copies of their own).
    const XrmOptionDescRec *options() const;

private:
    drowsel_function_table *m_table = nullptr;
};
