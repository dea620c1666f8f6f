// A shared library that registers a form but does not declare itself a
// package: the loader must refuse it and leave no registration behind.
#include "corekit/core/FormRegistry.h"

#include <QtWidgets/QWidget>

class TVet900_01Form : public QWidget
{
public:
    explicit TVet900_01Form(QWidget *parent = nullptr) : QWidget(parent) {}
};

VE_REGISTER_FORM(TVet900_01Form);
