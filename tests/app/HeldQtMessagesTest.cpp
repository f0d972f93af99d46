#include "app/HeldQtMessages.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <string>
#include <vector>

namespace nuvek {
namespace {

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

void record(QtMsgType, const QMessageLogContext& context, const QString& text) {
    logged().push_back(std::string(context.category ? context.category : "-") + ": " +
                       text.toStdString());
}

Q_LOGGING_CATEGORY(startCategory, "nuvek.start")

// What Qt says while a copy does not yet know whether it runs comes out, in order and with its
// category, once it does; a copy that ends first says nothing of it. The handler in place before
// is the one in place after.
TEST(HeldQtMessages, ComeOutOnReleaseInOrderAndAreDroppedOtherwise) {
    logged().clear();
    const QtMessageHandler before = qInstallMessageHandler(&record);
    {
        HeldQtMessages held;
        qWarning("first");
        qCWarning(startCategory) << "second";
        EXPECT_TRUE(logged().empty());
        held.release();
        qWarning("after");
    }
    EXPECT_EQ(logged(), (std::vector<std::string>{"default: first", "nuvek.start: second",
                                                  "default: after"}));
    logged().clear();
    {
        HeldQtMessages held;
        qWarning("never said");
    }
    qWarning("said");
    EXPECT_EQ(logged(), std::vector<std::string>{"default: said"});
    EXPECT_EQ(qInstallMessageHandler(before), &record);
}

}  // namespace
}  // namespace nuvek
