#pragma once

#include <QString>

class Bundle;
struct drowsel_function_table;
struct XrmOptionDescRec;

// A loaded saver's function table, read from its bundle.
class SaverTable {
public:
    static SaverTable of(Bundle &bundle);

    // The switch table (merged with the built-in switches once a view of the saver exists).
    const XrmOptionDescRec *options() const;
    // "org.drowsel.<progclass>"
    QString preferencesDomain() const;

private:
    drowsel_function_table *m_table = nullptr;
};
