// MSAA against a real GTK program on a private desktop (Xvfb, openbox, a session bus of its own,
// the AT-SPI registry started there): roteirix hooks the monitor, moves the focus between the
// form's check box, entry and button, and reads what each event names; reads the object at the
// button's screen point; and sees the form's window come to the front again after minimising.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/desktop_session.h"

namespace {

using oralix::testing::DesktopSessionTest;
using oralix::testing::FixtureApp;

// Waits (up to 10 s) for the next focus event and reads it; `k` is "1" when one came.
constexpr const char kMsaaWaitForEvent[] =
    "@proximo\r\n"
    "seja k 0\r\n"
    "repete i 100\r\n"
    "  se k = 0 msaa checa k\r\n"
    "  se k = 0 espera ms 100\r\n"
    "fim repete\r\n"
    "retorna\r\n";

// Writes one line: k|name|code|type|state|value.
constexpr const char kMsaaSayObject[] =
    "@diz\r\n"
    "msaa nome n\r\n"
    "msaa codigo c\r\n"
    "msaa tipo t\r\n"
    "msaa estado e\r\n"
    "msaa valor v\r\n"
    "escreve k \"|\" n \"|\" c \"|\" t \"|\" e \"|\" v\r\n"
    "retorna\r\n";

std::vector<std::string> msaaLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class MsaaE2E : public DesktopSessionTest {};

TEST_F(MsaaE2E, FocusEventsAndTheObjectAtAPointNameTheFormsControls) {
    auto form = session().startFixture();
    ASSERT_TRUE(form && form->waitFor("ready")) << (form ? form->transcript() : session().failure());
    auto button = form->screenRect("button");
    auto entry = form->screenRect("entry");
    ASSERT_TRUE(button && entry) << form->transcript();
    const std::string atButton = std::to_string(button->centreX()) + " " + std::to_string(button->centreY());
    // The entry has the focus at the start: it gets a text, then the focus goes to the check
    // box (read), the box is ticked, the focus goes to the entry (read, with its rectangle),
    // the button is read at its point, and the focus comes back to the ticked box (read).
    auto run = session().runRoteirix(std::string("digita \"Ol\xE1 \xE7\xE3o\" &\r\n"
                                                 "msaa monitora\r\n"
                                                 "aciona \"shift+tab\"\r\n"
                                                 "chama @proximo\r\n"
                                                 "chama @diz\r\n"
                                                 "aciona \" \"\r\n"
                                                 "aciona \"tab\"\r\n"
                                                 "chama @proximo\r\n"
                                                 "chama @diz\r\n"
                                                 "msaa area a b c d\r\n"
                                                 "escreve a \" \" b \" \" c \" \" d\r\n"
                                                 "msaa captura ") + atButton + "\r\n"
                                     "seja k \"captura\"\r\n"
                                     "chama @diz\r\n"
                                     "aciona \"shift+tab\"\r\n"
                                     "chama @proximo\r\n"
                                     "chama @diz\r\n"
                                     "msaa fim\r\n"
                                     "msaa checa k\r\n"
                                     "escreve k\r\n"
                                     "termina\r\n" +
                                     kMsaaWaitForEvent + kMsaaSayObject);
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_EQ(run.err, "") << "nothing is missing on this desktop";
    std::vector<std::string> lines = msaaLines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.describe() << form->transcript();
    EXPECT_EQ(lines[0], "1|Aceito|44|caixa de seleção||");
    EXPECT_EQ(lines[1], "1|Nome|42|texto editável||Olá ção");
    EXPECT_EQ(lines[2], std::to_string(entry->x) + " " + std::to_string(entry->y) + " " + std::to_string(entry->width) + " " +
                            std::to_string(entry->height));
    EXPECT_EQ(lines[3], "captura|Enviar|43|botão de ação||");
    EXPECT_EQ(lines[4], "1|Aceito|44|caixa de seleção|marcado|");
    EXPECT_EQ(lines[5], "0") << "no events after MSAA FIM";
}

TEST_F(MsaaE2E, ARestoredWindowIsAForegroundChangeAndItsFocusedFieldAFocusChange) {
    auto form = session().startFixture();
    ASSERT_TRUE(form && form->waitFor("ready")) << (form ? form->transcript() : session().failure());
    // Minimised (whatever that says is read and left), then restored: the window comes to the
    // front (a foreground change naming the window) and the entry in it takes the focus again.
    auto run = session().runRoteirix(std::string("msaa monitora\r\n"
                                                 "janela minimiza \"*formul\xE1rio\"\r\n"
                                                 "seja k 1\r\n"
                                                 "repete i 20\r\n"
                                                 "  se k = 1 msaa checa k\r\n"
                                                 "fim repete\r\n"
                                                 "janela normal \"*formul\xE1rio\"\r\n"
                                                 "chama @proximo\r\n"
                                                 "chama @diz\r\n"
                                                 "chama @proximo\r\n"
                                                 "chama @diz\r\n"
                                                 "termina\r\n") +
                                     kMsaaWaitForEvent + kMsaaSayObject);
    EXPECT_EQ(run.status, 0) << run.describe();
    std::vector<std::string> lines = msaaLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.describe() << form->transcript();
    std::sort(lines.begin(), lines.end());  // the two changes may come in either order
    EXPECT_EQ(lines[0], "1|Formulário de teste|9|janela||") << run.describe();
    EXPECT_EQ(lines[1], "1|Nome|42|texto editável||") << run.describe();
}

}  // namespace
