/*
 * Forms a small loadable package that declares itself as VeTest, registers two forms and offers a
 * greeting through the VetGreeting interface.
 */
#include "VeTestForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"

VE_PACKAGE("VeTest");

TVet100_01Form::TVet100_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Vet100_01Form"));
}

TVet200_01Form::TVet200_01Form(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Vet200_01Form"));
}

VE_REGISTER_FORM(TVet100_01Form);
VE_REGISTER_FORM(TVet200_01Form);

namespace {

class Greeting : public VetGreeting
{
public:
    QString greet(const QString &name) const override { return QStringLiteral("Hello, ") + name; }
};

Greeting greeting;
// Must stay below greeting: statics in one file are built in order.
const ck::ServiceRegistrar<VetGreeting> greetingService(greeting);

} // namespace
