/*
 * Exercises the form registry with small label factories: lookup without regard to case,
 * replacement of a registration, and removal by token or by name. The registry is one object for
 * the process, so the test removes what it adds.
 */
#include "corekit/core/FormRegistry.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <memory>

namespace {

QWidget *makeLabel(QWidget *parent, const char *name)
{
    auto *w = new QLabel(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

TEST(FormRegistry, NamesIgnoreCaseAndReplace)
{
    ck::FormRegistry &reg = ck::FormRegistry::instance();
    const quint64 first = reg.add(QStringLiteral("TReg100_01Form"), [](QWidget *p) { return makeLabel(p, "first"); });
    EXPECT_TRUE(reg.contains(QStringLiteral("treg100_01FORM")));
    // The spelling given at registration comes back, not the one asked with.
    EXPECT_EQ(reg.registeredName(QStringLiteral("TREG100_01FORM")), QStringLiteral("TReg100_01Form"));

    // Registering again replaces; the first registration's token no longer
    // removes anything.
    const quint64 second = reg.add(QStringLiteral("TREG100_01FORM"), [](QWidget *p) { return makeLabel(p, "second"); });
    // Created without a parent, so the pointer here has to free the widget.
    std::unique_ptr<QWidget> w(reg.create(QStringLiteral("treg100_01form"), nullptr));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("second"));
    // A stale token must leave the newer entry alone, otherwise the late clean-up of a replaced
    // registration would remove its successor.
    reg.remove(first);
    EXPECT_TRUE(reg.contains(QStringLiteral("TReg100_01Form")));
    reg.remove(second);
    EXPECT_FALSE(reg.contains(QStringLiteral("TReg100_01Form")));
    EXPECT_EQ(reg.create(QStringLiteral("TReg100_01Form"), nullptr), nullptr);

    reg.add(QStringLiteral("TReg200_01Form"), [](QWidget *p) { return makeLabel(p, "x"); });
    // Removal by name reports whether there was an entry, hence false the second time.
    EXPECT_TRUE(reg.remove(QStringLiteral("treg200_01form")));
    EXPECT_FALSE(reg.remove(QStringLiteral("treg200_01form")));
}

} // namespace
