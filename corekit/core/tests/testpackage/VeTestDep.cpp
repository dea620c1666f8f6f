// A package built on another package, as QrTAS is built on VeTAS.
#include "VeTestForms.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/PackageLoader.h"

VE_PACKAGE("VeTestDep");

namespace vet {

class TVet300_01Form : public TVet100_01Form
{
public:
    explicit TVet300_01Form(QWidget *parent = nullptr)
        : TVet100_01Form(parent)
    {
        setObjectName(QStringLiteral("Vet300_01Form"));
    }
};

} // namespace vet

VE_REGISTER_FORM_AS(vet::TVet300_01Form, TVet300_01Form);
