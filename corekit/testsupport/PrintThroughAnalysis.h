// Test support for widget tests of lists that print: widget code, so not
// in the widget-free CoreKitTestSupport but in CoreKitTestSupportUi.
#pragma once

#include <functional>

namespace ck::test {

// For the scope, the lists print their templates through the analysis
// output (no preview); afterwards the printer and the output are restored.
class PrintThroughAnalysis
{
public:
    PrintThroughAnalysis();
    ~PrintThroughAnalysis();
    PrintThroughAnalysis(const PrintThroughAnalysis &) = delete;
    PrintThroughAnalysis &operator=(const PrintThroughAnalysis &) = delete;

private:
    std::function<void()> m_restore;
};

} // namespace ck::test
