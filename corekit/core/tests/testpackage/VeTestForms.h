// Two tiny forms and a service of the test package.
#pragma once

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

// A dialog: accepted means "query again".
class TVet100_01Form : public QDialog
{
public:
    explicit TVet100_01Form(QWidget *parent = nullptr);
};

// A plain form that says "query again" through the property.
class TVet200_01Form : public QWidget
{
public:
    explicit TVet200_01Form(QWidget *parent = nullptr);
};

// The test package's service: callers include this header only.
class VetGreeting
{
public:
    static constexpr char kServiceName[] = "vet.Greeting";
    virtual ~VetGreeting() = default;
    virtual QString greet(const QString &name) const = 0;
};
