// roteirix drives a real GTK program on a private desktop (Xvfb, openbox, a session bus of its
// own): it types into its field, presses keys, clicks its button, reads its title and works its
// window, as a blind user's script does. What happened is read from the program itself (the
// lines of tests/fixtures/gtk_form.py) and from the window manager's list.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/desktop_session.h"

namespace {

using oralix::testing::DesktopSessionTest;
using oralix::testing::FixtureApp;
using oralix::testing::ListedWindow;

const char* const kFormTitle = "Formulário de teste";  // UTF-8, as the window manager lists it

class DesktopE2E : public DesktopSessionTest {
protected:
    // The form, up and active, with the entry focused.
    std::unique_ptr<FixtureApp> startForm() {
        auto form = session().startFixture();
        EXPECT_TRUE(form && form->waitFor("ready")) << (form ? form->transcript() : session().failure());
        return form;
    }
    // The form's window as the window manager lists it now (an empty title when it is not listed).
    ListedWindow formWindow() { return session().window(kFormTitle).value_or(ListedWindow{}); }
};

TEST_F(DesktopE2E, TypedAccentsReachTheFieldAndCtrlAReplacesThem) {
    auto form = startForm();
    ASSERT_FALSE(HasFailure());
    // Characters that no key of the server's layout gives, one after another (each takes the
    // spare key in turn), between plain and shifted ones, and Enter after them; then Ctrl+A
    // selects it all and the next text replaces it.
    auto run = session().runRoteirix("digita \"P\xE3o: a\xE7\xE3o \xE9 \xFC\xE7\xE7\xE9\xE3\xFC! \xC9\xC7\"\r\n"
                                     "aciona \"ctrl+a\"\r\n"
                                     "digita \"f\xE9 \" &\r\n");
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_TRUE(form->waitFor("entry: Pão: ação é üççéãü! ÉÇ")) << form->transcript() << run.describe();
    EXPECT_TRUE(form->waitFor("activate: entry")) << "DIGITA without & ends with Enter\n" << form->transcript();
    EXPECT_TRUE(form->waitFor("entry: fé ")) << form->transcript() << run.describe();
    EXPECT_EQ(run.err, "");
}

TEST_F(DesktopE2E, NamedKeysMoveTheFocusAndASingleCharacterPressesItsKey) {
    auto form = startForm();
    ASSERT_FALSE(HasFailure());
    auto run = session().runRoteirix("aciona \"tab\"\r\n"
                                     "aciona \"SHIFT+TAB\"\r\n"
                                     "aciona \"shift+tab\"\r\n"
                                     "aciona \" \"\r\n");
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_EQ(run.err, "");
    for (const char* line : {"focus: button", "focus: entry", "focus: check", "check: 1"})
        EXPECT_TRUE(form->waitFor(line)) << line << "\n" << form->transcript();
}

TEST_F(DesktopE2E, ClickAtTheButtonAimedFromTheWindowOriginChangesTheLabel) {
    auto form = startForm();
    ASSERT_FALSE(HasFailure());
    auto button = form->screenRect("button");
    ListedWindow window = formWindow();
    ASSERT_TRUE(button) << form->transcript();
    ASSERT_EQ(window.title, kFormTitle);
    // Points of CLICA and LE MOUSE count from the window's own left edge and 4 pixels below the
    // top of its frame.
    const std::string x = std::to_string(button->centreX() - window.client.x);
    const std::string y = std::to_string(button->centreY() - (window.frame.y + 4));
    auto run = session().runRoteirix("captura t\xCDtulo t\r\n"
                                     "escreve t\r\n"
                                     "clica nulo tela " + std::to_string(button->centreX()) + " " +
                                     std::to_string(button->centreY()) + "\r\n"
                                     "le mouse a b\r\n"
                                     "escreve a \",\" b\r\n"
                                     "clica " + x + ", " + y + "\r\n");
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_EQ(run.out, std::string(kFormTitle) + "\r\n" + x + "," + y + "\r\n");
    EXPECT_EQ(run.err, "") << "nothing is missing on this desktop";
    // A press on the button gives it the focus, and the click then changes the label.
    EXPECT_TRUE(form->waitFor("focus: button")) << form->transcript();
    EXPECT_TRUE(form->waitFor("label: enviado")) << form->transcript() << run.describe();
}

TEST_F(DesktopE2E, JanelaMinimisesRestoresAndClosesTheFormFoundByItsTitle) {
    auto form = startForm();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(formWindow().hidden);
    // A pattern with a leading star fixes the start of the title; one with a trailing star its end.
    auto run = session().runRoteirix("janela minimiza \"*formul\xE1rio\"\r\n"
                                     "checa s\r\n"
                                     "escreve s\r\n");
    EXPECT_EQ(run.out, "0\r\n") << run.describe();
    EXPECT_TRUE(form->waitFor("active: 0")) << form->transcript();
    EXPECT_TRUE(session().eventually([&] { return formWindow().hidden; })) << "still not minimised";

    // Restored, it comes to the front: ESPERA's title form sees it there.
    run = session().runRoteirix("janela normal \"TESTE*\"\r\n"
                                "checa s\r\n"
                                "escreve s\r\n"
                                "espera 5 \"FORMUL\xC1RIO DE\"\r\n"
                                "checa s\r\n"
                                "escreve s\r\n");
    EXPECT_EQ(run.out, "0\r\n0\r\n") << run.describe();
    EXPECT_TRUE(form->waitFor("active: 1")) << form->transcript();
    EXPECT_TRUE(session().eventually([&] { return formWindow().title == kFormTitle && !formWindow().hidden; }))
        << "not shown again";

    // A title that no window has: nothing happens, status 1. Then the form closes and ends.
    run = session().runRoteirix("janela fecha \"*teste\"\r\n"
                                "checa s\r\n"
                                "escreve s\r\n"
                                "janela fecha \"rio de\"\r\n"
                                "checa s\r\n"
                                "escreve s\r\n");
    EXPECT_EQ(run.out, "1\r\n0\r\n") << run.describe();
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(form->waitForExit()) << form->transcript();
    EXPECT_TRUE(session().eventually([&] { return formWindow().title.empty(); })) << "still listed";
}

}  // namespace
