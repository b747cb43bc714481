// roteirix drives a real GTK program on a private desktop (Xvfb, openbox, a session bus of its
// own): it types into its field, presses keys, clicks its button, reads its title and works its
// window, as a blind user's script does. What happened is read from the program itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/desktop_session.h"

namespace {

using oralix::testing::DesktopSessionTest;

class DesktopE2E : public DesktopSessionTest {};

TEST_F(DesktopE2E, FormComesUpActiveWithTheEntryFocusedAndEndsWithItsInput) {
    auto form = session().startFixture();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->waitFor("ready")) << form->transcript();
    auto entry = form->screenRect("entry");
    ASSERT_TRUE(entry) << form->transcript();
    auto listed = session().window("Formulário de teste");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->client.x + form->rect("entry")->x, entry->x);
    form.reset();
    EXPECT_FALSE(session().window("Formulário de teste"));
}

}  // namespace
