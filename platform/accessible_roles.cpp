// The two role tables: AT-SPI role names to role codes, and role codes to their Portuguese texts.
#include "platform/accessible_roles.h"

#include <algorithm>
#include <string>

namespace oralix {

namespace {

struct RoleMatch {
    std::string_view atspiName;
    int code;
};

// AT-SPI's roles, by the names libatspi gives them, onto the nearest Windows role. Roles not
// listed (containers with no meaning of their own, and roles added later) read as client (10).
constexpr RoleMatch kAtspiRoles[] = {
    {"invalid", 0},
    {"accelerator label", 41},
    {"alert", 8},
    {"animation", 54},
    {"arrow", 43},
    {"calendar", 24},
    {"check box", 44},
    {"check menu item", 12},
    {"color chooser", 18},
    {"column header", 25},
    {"combo box", 46},
    {"desktop icon", 34},
    {"desktop frame", 9},
    {"dial", 49},
    {"dialog", 18},
    {"directory pane", 16},
    {"file chooser", 18},
    {"font chooser", 18},
    {"frame", 9},
    {"glass pane", 16},
    {"html container", 15},
    {"icon", 40},
    {"image", 40},
    {"internal frame", 16},
    {"label", 41},
    {"layered pane", 16},
    {"list", 33},
    {"list item", 34},
    {"menu", 11},
    {"menu bar", 2},
    {"menu item", 12},
    {"option pane", 16},
    {"page tab", 37},
    {"page tab list", 60},
    {"panel", 16},
    {"password text", 42},
    {"popup menu", 11},
    {"progress bar", 48},
    {"push button", 43},
    {"radio button", 45},
    {"radio menu item", 12},
    {"row header", 26},
    {"scroll bar", 3},
    {"scroll pane", 16},
    {"separator", 21},
    {"slider", 51},
    {"spin button", 52},
    {"split pane", 16},
    {"status bar", 23},
    {"table", 24},
    {"table cell", 29},
    {"table column header", 25},
    {"table row header", 26},
    {"tearoff menu item", 12},
    {"text", 42},
    {"toggle button", 43},
    {"tool bar", 22},
    {"tool tip", 13},
    {"tree", 35},
    {"tree table", 35},
    {"window", 9},
    {"header", 20},
    {"footer", 20},
    {"paragraph", 41},
    {"application", 14},
    {"autocomplete", 46},
    {"editbar", 42},
    {"entry", 42},
    {"chart", 17},
    {"caption", 41},
    {"document frame", 15},
    {"heading", 41},
    {"section", 20},
    {"form", 20},
    {"link", 30},
    {"input method window", 9},
    {"table row", 28},
    {"tree item", 36},
    {"document spreadsheet", 15},
    {"document presentation", 15},
    {"document text", 15},
    {"document web", 15},
    {"document email", 15},
    {"comment", 41},
    {"list box", 33},
    {"grouping", 20},
    {"image map", 40},
    {"notification", 8},
    {"info bar", 23},
    {"level bar", 48},
    {"title bar", 1},
    {"block quote", 20},
    {"definition", 41},
    {"article", 15},
    {"landmark", 20},
    {"marquee", 54},
    {"math", 55},
    {"rating", 51},
    {"timer", 61},
    {"static", 41},
    {"math fraction", 55},
    {"math root", 55},
    {"subscript", 41},
    {"superscript", 41},
    {"description list", 33},
    {"description term", 34},
    {"description value", 41},
    {"footnote", 41},
    {"push button menu", 57},
    {"switch", 44},
};

// The texts of role codes 1 to 64, as a Portuguese Windows names them (Windows-1252).
constexpr std::string_view kRoleTexts[] = {
    "barra de t\xEDtulo",                  // 1 title bar
    "barra de menus",                      // 2
    "barra de rolagem",                    // 3
    "al\xE7" "a",                          // 4 grip
    "som",                                 // 5
    "cursor",                              // 6
    "cursor de inser\xE7\xE3o",            // 7 caret
    "alerta",                              // 8
    "janela",                              // 9
    "cliente",                             // 10
    "menu pop-up",                         // 11
    "item de menu",                        // 12
    "dica de ferramenta",                  // 13
    "aplicativo",                          // 14
    "documento",                           // 15
    "painel",                              // 16
    "gr\xE1" "fico",                       // 17 chart
    "caixa de di\xE1logo",                 // 18
    "borda",                               // 19
    "agrupamento",                         // 20
    "separador",                           // 21
    "barra de ferramentas",                // 22
    "barra de status",                     // 23
    "tabela",                              // 24
    "cabe\xE7" "alho de coluna",           // 25
    "cabe\xE7" "alho de linha",            // 26
    "coluna",                              // 27
    "linha",                               // 28
    "c\xE9lula",                           // 29
    "link",                                // 30
    "bal\xE3o de ajuda",                   // 31
    "caractere",                           // 32
    "lista",                               // 33
    "item de lista",                       // 34
    "estrutura de t\xF3picos",             // 35 outline
    "item de estrutura de t\xF3picos",     // 36
    "guia",                                // 37 page tab
    "p\xE1gina de propriedades",           // 38
    "indicador",                           // 39
    "imagem",                              // 40 graphic
    "texto",                               // 41 static text
    "texto edit\xE1vel",                   // 42
    "bot\xE3o de a\xE7\xE3o",              // 43 push button
    "caixa de sele\xE7\xE3o",              // 44 check button
    "bot\xE3o de op\xE7\xE3o",             // 45 radio button
    "caixa de combina\xE7\xE3o",           // 46
    "lista suspensa",                      // 47
    "barra de progresso",                  // 48
    "mostrador",                           // 49 dial
    "campo de tecla de atalho",            // 50
    "controle deslizante",                 // 51
    "bot\xE3o de rota\xE7\xE3o",           // 52 spin button
    "diagrama",                            // 53
    "anima\xE7\xE3o",                      // 54
    "equa\xE7\xE3o",                       // 55
    "bot\xE3o suspenso",                   // 56
    "bot\xE3o de menu",                    // 57
    "grade de bot\xE3o suspenso",          // 58
    "espa\xE7o em branco",                 // 59
    "lista de guias",                      // 60
    "rel\xF3gio",                          // 61
    "bot\xE3o de divis\xE3o",              // 62
    "endere\xE7o IP",                      // 63
    "bot\xE3o de estrutura de t\xF3picos", // 64
};

}  // namespace

int roleCodeForAtspiRole(std::string_view name) {
    std::string spaced(name);
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    for (const RoleMatch& m : kAtspiRoles)
        if (m.atspiName == spaced) return m.code;
    return kRoleClient;
}

std::string_view roleText(int code) {
    if (code < 1 || code > static_cast<int>(std::size(kRoleTexts))) return {};
    return kRoleTexts[code - 1];
}

}  // namespace oralix
