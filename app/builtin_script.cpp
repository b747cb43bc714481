// The built-in sound-scheme script. Its text is written here in UTF-8 for reading and turned
// into Windows-1252 when the program is compiled, so the executable holds the script as the
// interpreter runs it. Empty lines are lines: run-time reports count them.
#include "app/builtin_script.h"

#include <array>
#include <cstddef>
#include <string>

#include "base/text_lines.h"

namespace oralix {

namespace {

// The raw-string delimiter ros lets the script keep its backslashes (registry keys, folder names)
// and doubled quotes exactly as written; the script starts right after the opening parenthesis and
// ends with the newline before the closing one. As the script itself shows, lines starting with *
// are remarks, @ lines are labels reached by chama (coming back with retorna) or by desvia, and
// its registry work runs reg through cmd, reading the output back from the file snresult after
// waiting while cmd.exe still runs. Its non-ASCII letters must stay within Latin-1, or
// toWindows1252 stops the build.
constexpr char kSourceUtf8[] = R"ros(* timbrix - atribui arquivos de som aos eventos sonoros do windows do usuário,
* salva o esquema de som atual, retira o som de todos os eventos e carrega
* um esquema salvo. Todo o trabalho no registro é feito pelo comando reg.
* Versão 0, dezembro de 2026.
*
* A tela: o menu principal fica nas linhas 5 a 9, abaixo do título, e o que os
* diálogos dizem fica da linha 11 para baixo; o menu dos eventos fica nas linhas
* 7 a 17, abaixo das instruções, e o que se diz sobre um evento fica da linha 19
* para baixo. Um diálogo limpa a tela antes de começar; o menu volta por cima
* da tela sem apagar o que o diálogo escreveu.

seja $versao 0
titulo "timbrix"
seja $k_def "HKEY_CURRENT_USER\AppEvents\Schemes\Apps\.Default\"
seja $k_exp "HKEY_CURRENT_USER\AppEvents\Schemes\Apps\Explorer\"
seja $titulo "Timbrix - Script para atribuir sons a eventos do windows"
chama @preparalistas
chama @inicia

@main
chama @escolheropcao
chama @sair
desvia @main

* Menu principal
@escolheropcao
chama @telaprincipal
@criamenuprincipal
menu cria 1 5 40 9
menu adiciona "Associar sons a eventos do windows"
menu adiciona "Salvar o esquema de som atual"
menu adiciona "Retirar som de todos os eventos"
menu adiciona "Carregar um esquema salvo"
menu adiciona "Sair"
@fixomenuprincipal
tela @1,4
escreve "Escolha sua opção"
menu executa n l t
seja a l
se l = "#13"
    se n = 1 seja a "e"
    se n = 2 seja a "s"
    se n = 3 seja a "r"
    se n = 4 seja a "c"
    se n = 5 seja a "#27"
fim se
se a = "e"
    menu termina
    chama @menuevento
    desvia @escolheropcao
fim se
se a = "#27" retorna
se a em [dialogos] desvia @dialogoprincipal
desvia @fixomenuprincipal

* Salvar, retirar ou carregar; depois o menu principal volta no primeiro item
@dialogoprincipal
se a = "s" chama @salvaresquemaatual
se a = "r" chama @retiratodosossons
se a = "c" chama @carregaresquemasalvo
seja n 1
desvia @criamenuprincipal

* Salva o esquema atual num arquivo .reg com a data e a hora no nome
@salvaresquemaatual
chama @telaprincipal
seja d data
seja h hora
copia $dd d 1 2
copia $mm d 4 5
copia $aaaa d 7 10
copia $hh h 1 2
copia $ii h 4 5
copia $ss h 7 8
seja $arquivoesquema "esquemas\"
concatena $arquivoesquema $dd
concatena $arquivoesquema "_"
concatena $arquivoesquema $mm
concatena $arquivoesquema "_"
concatena $arquivoesquema $aaaa
concatena $arquivoesquema "_"
concatena $arquivoesquema $hh
concatena $arquivoesquema "_"
concatena $arquivoesquema $ii
concatena $arquivoesquema "_"
concatena $arquivoesquema $ss
concatena $arquivoesquema ".reg"
seja $comando "cmd /c chcp 1252 && reg export HKEY_CURRENT_USER\AppEvents "
concatena $comando $arquivoesquema
concatena $comando " /y >snresult 2>&1"
chama @executacmd
busca b $arquivoesquema
se b = ""
    escreve "Não consegui salvar o esquema atual."
    escreve "Comando reg falhou."
    seja k 1
    chama @lesnresult
    se $result *=* "localizar a chave"
        escreve "Nenhum som foi atribuído ainda: não há esquema para salvar."
    senão
        se $result <> "" escreve $result
    fim se
senão
    escreve "Esquema de som atual salvo no arquivo de registro"
    escreve $arquivoesquema
fim se
retorna

* Retira o som de todos os eventos com um arquivo de lote, se o usuário confirmar
@retiratodosossons
chama @telaprincipal
escreve "Tem certeza? s/n"
le mudo $opcao &
se $opcao <> "s"
    escreve "Nada foi alterado."
    retorna
fim se
seja $arqbat "semsom.bat"
remove $arqbat &
abre #1 $arqbat &
escreve #1 "@echo off"
repete $nevt 43
    seja $comando "reg add "
    se $nevt <= 36 concatena $comando $k_def
    se $nevt > 36 concatena $comando $k_exp
    chama @concat_sk
    concatena $comando "\.Current /ve /f"
    escreve #1 $comando
fim repete
seja $comando "reg add  HKEY_CURRENT_USER\AppEvents\Schemes /ve /d "".None"" /f"
escreve #1 $comando
escreve #1 "Exit"
fecha #1
executa $arqbat &&
existeprog "cmd.exe" x
enquanto x = 1
    espera 1
    bipa 1
    existeprog "cmd.exe" x
fim enquanto
escreve "Sons retirados de todos os eventos"
remove $arqbat &
retorna

* Carrega um esquema salvo, escolhido num menu (o mais novo primeiro) ou digitado
@carregaresquemasalvo
chama @telaprincipal
chama @listaesquemas
lista [esquemas] tamanho q
se q = 0
    escreve "Não há esquemas salvos."
    desvia @digitaresquema
fim se
escreve "Escolha o esquema de som a carregar."
seja g (12 + q)
se g > 24 seja g 24
menu cria 1 12 60 g
repete i q
    lista [esquemas] item (i - 1) $chave
    chama @nomedoesquema
    menu adiciona $linha
fim repete
menu adiciona "Digitar o nome do arquivo"
seja e 1
@fixomenuesquemas
menu executa e k o
se k = "#27"
    chama @telaprincipal
    retorna
fim se
se k <> "#13" desvia @fixomenuesquemas
se e < 1 desvia @fixomenuesquemas
se e > (q + 1) desvia @fixomenuesquemas
chama @telaprincipal
se e = (q + 1) desvia @digitaresquema
lista [esquemas] item (e - 1) $chave
seja $nomereg palavra 2 $chave
seja $arq "esquemas\"
concatena $arq $nomereg
seja $nomereg $arq
desvia @importaesquema

* Pede o nome do arquivo de registro; só Enter confirma o nome
@digitaresquema
escreve "Informe o nome do arquivo de registro a carregar"
le $nomereg
checa c
se $nomereg = "" retorna
se c <> 0
    escreve "Nome não confirmado. Nada foi carregado."
    retorna
fim se
seja $arq $nomereg
chama @existearquivo
se b = ""
    escreve "Arquivo não encontrado."
    retorna
fim se

* Importa o arquivo $nomereg e diz se o reg conseguiu
@importaesquema
seja $comando "cmd /c chcp 1252 && reg import """
concatena $comando $nomereg
concatena $comando """ >snresult 2>&1"
chama @executacmd
seja k 1
chama @lesnresult
se $result *=* "A operação foi concluída com êxito."
    escreve "Esquema de som carregado"
senão
    escreve "Não consegui carregar o esquema de som."
    se $result <> "" escreve $result
fim se
retorna

* Põe na lista [esquemas] os esquemas salvos, do mais novo ao mais antigo; cada item é
* a data e a hora do nome (AAAAMMDDHHMMSS), um espaço e o nome do arquivo
@listaesquemas
lista [brutos] apaga
lista [brutos] cria
lista [esquemas] apaga
lista [esquemas] cria
busca $nomereg "esquemas\??_??_????_??_??_??.reg"
enquanto $nomereg <> ""
    chama @chavedoesquema
    se $chave <> "" lista [brutos] adiciona $chave
    busca $nomereg próximo
fim enquanto
lista [brutos] tamanho q
enquanto q > 0
    lista [brutos] item 0 $maior
    repete i (q - 1)
        lista [brutos] item i $chave
        se $chave > $maior seja $maior $chave
    fim repete
    lista [esquemas] adiciona $maior
    lista [brutos] deleta $maior
    lista [brutos] tamanho q
fim enquanto
retorna

* $chave recebe a data e a hora do nome $nomereg (DD_MM_AAAA_HH_MM_SS.reg) seguidas do
* nome, ou fica vazia quando o nome não traz uma data e uma hora válidas
@chavedoesquema
copia $chave $nomereg 7 10
copia v $nomereg 4 5
concatena $chave v
copia v $nomereg 1 2
concatena $chave v
copia v $nomereg 12 13
concatena $chave v
copia v $nomereg 15 16
concatena $chave v
copia v $nomereg 18 19
concatena $chave v
repete i 14
    copia v $chave i i
    se não "0123456789" *=* v desvia @chaveinvalida
fim repete
copia v $chave 5 6
se v < 1 desvia @chaveinvalida
se v > 12 desvia @chaveinvalida
copia v $chave 7 8
se v < 1 desvia @chaveinvalida
se v > 31 desvia @chaveinvalida
copia v $chave 9 10
se v > 23 desvia @chaveinvalida
copia v $chave 11 12
se v > 59 desvia @chaveinvalida
copia v $chave 13 14
se v > 59 desvia @chaveinvalida
concatena $chave " "
concatena $chave $nomereg
retorna
@chaveinvalida
seja $chave ""
retorna

* $linha recebe a data do esquema $chave (o item i de q da lista [esquemas]) como se
* fala: 16 de dezembro de 2026, 14 horas e 5 minutos; os segundos só entram quando
* um esquema vizinho é do mesmo minuto
@nomedoesquema
seja s 0
copia w $chave 1 12
se i > 1
    lista [esquemas] item (i - 2) $arq
    copia v $arq 1 12
    se v == w seja s 1
fim se
se i < q
    lista [esquemas] item i $arq
    copia v $arq 1 12
    se v == w seja s 1
fim se
copia $aaaa $chave 1 4
copia $mm $chave 5 6
copia $dd $chave 7 8
copia $hh $chave 9 10
copia $ii $chave 11 12
copia $ss $chave 13 14
seja $linha ($dd + 0)
concatena $linha " de "
lista [meses] item ($mm - 1) v
concatena $linha v
concatena $linha " de "
concatena $linha $aaaa
concatena $linha ", "
seja v ($hh + 0)
concatena $linha v
se v < 2 concatena $linha " hora"
se v > 1 concatena $linha " horas"
seja v ($ii + 0)
seja w ($ss + 0)
se s = 0 seja w 0
se v > 0
    se w > 0 concatena $linha ", "
    se w = 0 concatena $linha " e "
    concatena $linha v
    se v = 1 concatena $linha " minuto"
    se v > 1 concatena $linha " minutos"
fim se
se w > 0
    concatena $linha " e "
    concatena $linha w
    se w = 1 concatena $linha " segundo"
    se w > 1 concatena $linha " segundos"
fim se
retorna

* Menu dos eventos
@menuevento
tela limpa
seja $mudo 0
chama @instrucoesevento
seja $evt1 "Abrir programa"
seja $evt2 "Alarme de bateria em nível crítico"
seja $evt3 "Asterisco"
seja $evt4 "Aviso sonoro padrão"
seja $evt5 "Chamar atenção para a mensagem"
seja $evt6 "Comando do menu"
seja $evt7 "Conclusão NFP"
seja $evt8 "Conexão de dispositivo"
seja $evt9 "Conexão NFP"
seja $evt10 "Controle de conta de usuário do Windows"
seja $evt11 "Dispositivo desconectado"
seja $evt12 "Erro do programa"
seja $evt13 "Exclamação"
seja $evt14 "Falha de conexão do dispositivo"
seja $evt15 "Fechar programa"
seja $evt16 "Impressão concluída"
seja $evt17 "Lembrete de calendário"
seja $evt18 "Logoff do windows"
seja $evt19 "Logon do windows"
seja $evt20 "Maximizar"
seja $evt21 "Menu popup"
seja $evt22 "Minimizar"
seja $evt23 "Mostrar faixa da barra de ferramentas"
seja $evt24 "Notificação"
seja $evt25 "Notificação de email de área de trabalho"
seja $evt26 "Notificação de mensagem instantânia"
seja $evt27 "Notificação de nova mensagem de texto"
seja $evt28 "Notificação de novo email"
seja $evt29 "Notificação do sistema"
seja $evt30 "Nova notificação de fax"
seja $evt31 "Parada crítica"
seja $evt32 "Pergunta"
seja $evt33 "Restaurar acima"
seja $evt34 "Restaurar tamanho original"
seja $evt35 "Selecionar"
seja $evt36 "Tema de alteração do windows"
seja $evt37 "Barra de notificação"
seja $evt38 "Esvaziar lixeira"
seja $evt39 "Feed descoberto"
seja $evt40 "Finalizar navegação"
seja $evt41 "Iniciar navegação"
seja $evt42 "Janela popup bloqueada"
seja $evt43 "Mover ítem de menu"
menu cria 1 7 60 17
menu adiciona $evt1
menu adiciona $evt2
menu adiciona $evt3
menu adiciona $evt4
menu adiciona $evt5
menu adiciona $evt6
menu adiciona $evt7
menu adiciona $evt8
menu adiciona $evt9
menu adiciona $evt10
menu adiciona $evt11
menu adiciona $evt12
menu adiciona $evt13
menu adiciona $evt14
menu adiciona $evt15
menu adiciona $evt16
menu adiciona $evt17
menu adiciona $evt18
menu adiciona $evt19
menu adiciona $evt20
menu adiciona $evt21
menu adiciona $evt22
menu adiciona $evt23
menu adiciona $evt24
menu adiciona $evt25
menu adiciona $evt26
menu adiciona $evt27
menu adiciona $evt28
menu adiciona $evt29
menu adiciona $evt30
menu adiciona $evt31
menu adiciona $evt32
menu adiciona $evt33
menu adiciona $evt34
menu adiciona $evt35
menu adiciona $evt36
menu adiciona $evt37
menu adiciona $evt38
menu adiciona $evt39
menu adiciona $evt40
menu adiciona $evt41
menu adiciona $evt42
    menu adiciona $evt43
@fixomenuevt
menu executa $nevt $levt $tevt
se $levt = "#13" chama @configuraevento
se $levt = "t"
    se $nevt < 1 desvia @fixomenuevt
    se $nevt > 43 desvia @fixomenuevt
    chama @testar
fim se
se $levt = "#27" retorna
desvia @fixomenuevt

* As instruções do menu dos eventos, faladas quando $mudo não é 1
@instrucoesevento
seja $linha "Selecione o evento com as setas."
chama @escrevelinha
seja $linha ""
chama @escrevelinha
seja $linha "Aperte enter para atribuir um som ao evento selecionado."
chama @escrevelinha
seja $linha "Aperte t para tocar o som associado ao evento selecionado."
chama @escrevelinha
seja $linha "Aperte esc para sair do menu."
chama @escrevelinha
retorna

* Pede o arquivo de som do evento escolhido e informa o resultado; só Enter confirma
* o caminho, e um arquivo que não existe não é gravado
@configuraevento
chama @telaevento
seja $falhou 0
seja $comando "Informe o caminho do arquivo de som para "
concatena $comando $tevt
concatena $comando "."
escreve $comando
escreve "Use dois hífens (--), para indicar nenhum som"
le $somevt
checa c
se $somevt = "" retorna
se c <> 0
    escreve "Caminho não confirmado. Nada foi alterado."
    retorna
fim se
se $somevt <> "--"
    seja $arq $somevt
    chama @existearquivo
    se b = ""
        escreve "Arquivo de som não encontrado. Nada foi alterado."
        retorna
    fim se
fim se
chama @acao_configura_evento
se $falhou = 0 escreve "Configurado com sucesso."
se $falhou <> 0 escreve "Falha ao configurar som para este evento."
retorna

* Grava o som no esquema do usuário (.Modified) e no som ativo (.Current)
@acao_configura_evento
seja $comando "cmd /c chcp 1252 && reg add "
se $nevt <= 36 concatena $comando $k_def
se $nevt > 36 concatena $comando $k_exp
chama @concat_sk
concatena $comando "\.Modified /ve"
se $somevt = "--" seja $somevt ""
concatena $comando " /d """
concatena $comando $somevt
concatena $comando """ /f >snresult 2>&1"
chama @executacmd
seja k 1
chama @lesnresult
se não $result *=* "A operação foi concluída com êxito."
    seja $falhou 1
    retorna
fim se
substitui $comando "\.Modified" "\.Current"
chama @executacmd
chama @lesnresult
se $result <> "A operação foi concluída com êxito." seja $falhou 1
se $falhou = 0
    seja $comando "cmd /c chcp 1252 && reg add  HKEY_CURRENT_USER\AppEvents\Schemes /ve /d "".Modified"" /f"
    chama @executacmd
fim se
retorna

* Toca o som associado ao evento escolhido, ou diz por que não pode tocá-lo
@testar
chama @telaevento
seja $comando "cmd /c chcp 1252 && reg query "
se $nevt <= 36 concatena $comando $k_def
se $nevt > 36 concatena $comando $k_exp
chama @concat_sk
concatena $comando "\.Current >snresult 2>&1"
chama @executacmd
seja k 3
chama @lesnresult
seja p pos "REG_SZ" $result
soma p 6
seja r tamanho $result
copia $result $result p r
seja $result trim $result
se $result = ""
    escreve "Não há som associado a este evento"
    retorna
fim se
seja $arq $result
chama @existearquivo
se b = ""
    seja $linha "Arquivo de som não encontrado: "
    concatena $linha $result
    escreve $linha
    retorna
fim se
seja $comando "open """
concatena $comando $result
concatena $comando """ alias somdoevento"
mci m $comando
se m = "" seja m "O arquivo não pode ser aberto."
se m *=* " "
    escreve "Não consegui tocar o arquivo de som."
    escreve m
    retorna
fim se
mci m "close somdoevento"
toca $result
retorna

* Executa $comando sem janela e espera o cmd terminar; o snresult de antes é apagado
@executacmd
remove "snresult" &
executa $comando &&
existeprog "cmd.exe" x
enquanto x = 1
    espera ms 500
    existeprog "cmd.exe" x
fim enquanto
retorna

* $result recebe a linha k do snresult (vazia quando o arquivo não existe ou é mais curto)
@lesnresult
seja $result ""
busca b "snresult"
se b = "" retorna
abre #1 "snresult"
repete i k
    le #1 $result
fim repete
fecha #1
retorna

* b recebe o nome do arquivo $arq quando ele existe; nomes com * ou ? não valem
@existearquivo
seja b ""
se $arq *=* "*" retorna
se $arq *=* "?" retorna
busca b $arq
retorna

* Acrescenta a $comando o nome da chave do evento $nevt
@concat_sk
se $nevt = 1 concatena $comando "open"
se $nevt = 2 concatena $comando "CriticalBatteryAlarm"
se $nevt = 3 concatena $comando "SystemAsterisk"
se $nevt = 4 concatena $comando ".Default"
se $nevt = 5 concatena $comando "MessageNudge"
se $nevt = 6 concatena $comando "MenuCommand"
se $nevt = 7 concatena $comando "Notification.Proximity"
se $nevt = 8 concatena $comando "DeviceConnect"
se $nevt = 9 concatena $comando "ProximityConnection"
se $nevt = 10 concatena $comando "WindowsUAC"
se $nevt = 11 concatena $comando "DeviceDisconnect"
se $nevt = 12 concatena $comando "AppGPFault"
se $nevt = 13 concatena $comando "SystemExclamation"
se $nevt = 14 concatena $comando "DeviceFail"
se $nevt = 15 concatena $comando "Close"
se $nevt = 16 concatena $comando "PrintComplete"
se $nevt = 17 concatena $comando "Notification.Reminder"
se $nevt = 18 concatena $comando "WindowsLogoff"
se $nevt = 19 concatena $comando "WindowsLogon"
se $nevt = 20 concatena $comando "Maximize"
se $nevt = 21 concatena $comando "MenuPopup"
se $nevt = 22 concatena $comando "Minimize"
se $nevt = 23 concatena $comando "ShowBand"
se $nevt = 24 concatena $comando "Notification.Default"
se $nevt = 25 concatena $comando "MailBeep"
se $nevt = 26 concatena $comando "Notification.IM"
se $nevt = 27 concatena $comando "Notification.SMS"
se $nevt = 28 concatena $comando "Notification.Mail"
se $nevt = 29 concatena $comando "SystemNotification"
se $nevt = 30 concatena $comando "FaxBeep"
se $nevt = 31 concatena $comando "SystemHand"
se $nevt = 32 concatena $comando "SystemQuestion"
se $nevt = 33 concatena $comando "RestoreUp"
se $nevt = 34 concatena $comando "RestoreDown"
se $nevt = 35 concatena $comando "CCSelect"
se $nevt = 36 concatena $comando "ChangeTheme"
se $nevt = 37 concatena $comando "SecurityBand"
se $nevt = 38 concatena $comando "EmptyRecycleBin"
se $nevt = 39 concatena $comando "FeedDiscovered"
se $nevt = 40 concatena $comando "ActivatingDocument"
se $nevt = 41 concatena $comando "Navigating"
se $nevt = 42 concatena $comando "BlockedPopup"
se $nevt = 43 concatena $comando "MoveMenuItem"
retorna

* Pergunta se o usuário quer sair
@sair
chama @telaprincipal
escreve "Deseja sair?"
le mudo $opcao &
se $opcao = "s"
    escreve "Até mais!"
    termina mudo
fim se
se $opcao = "n" retorna
desvia @sair

* Limpa a tela e reescreve o título em silêncio; o cursor vai para a área dos diálogos
@telaprincipal
tela limpa
seja $mudo 1
chama @cabecalho
tela @1,11
retorna

* Limpa a tela e reescreve as instruções do menu dos eventos em silêncio; o cursor vai
* para a área das mensagens dos eventos
@telaevento
tela limpa
seja $mudo 1
chama @instrucoesevento
tela @1,19
retorna

* O título e a versão, falados quando $mudo não é 1
@cabecalho
seja $linha $titulo
chama @escrevelinha
seja $linha "V "
concatena $linha $versao
chama @escrevelinha
retorna

* Escreve $linha; fala-a também quando $mudo não é 1
@escrevelinha
se $mudo = 1 escreve mudo $linha
se $mudo <> 1 escreve $linha
retorna

* As listas do programa: os meses, as teclas dos diálogos do menu principal e as dos esquemas salvos
@preparalistas
lista [meses] cria
lista [meses] adiciona "janeiro"
lista [meses] adiciona "fevereiro"
lista [meses] adiciona "março"
lista [meses] adiciona "abril"
lista [meses] adiciona "maio"
lista [meses] adiciona "junho"
lista [meses] adiciona "julho"
lista [meses] adiciona "agosto"
lista [meses] adiciona "setembro"
lista [meses] adiciona "outubro"
lista [meses] adiciona "novembro"
lista [meses] adiciona "dezembro"
lista [dialogos] cria
lista [dialogos] adiciona "s"
lista [dialogos] adiciona "r"
lista [dialogos] adiciona "c"
lista [brutos] cria
lista [esquemas] cria
retorna

* Procura a pasta do programa nas unidades C: a B: e entra nela
@inicia
seja $procuraunidade "cdefghijklmnopqrstuvwxyzab"
seja x 0
@descobre_unidade_correta
se x > 26
    escreve "Não foi encontrada a pasta \oxhome\timbrix"
    escreve "Verifique a instalação do programa."
    escreve "Encerrando..."
    termina mudo
fim se
soma x 1
copia u $procuraunidade x x
concatena u ":\oxhome\timbrix"
busca b dir u
se b = "" desvia @descobre_unidade_correta
dir troca u
seja $mudo 0
chama @cabecalho
retorna
)ros";

// Two-byte UTF-8 sequences (U+0080-U+07FF) become the Latin-1 byte they stand for; the script
// uses only characters of that range and ASCII.
template <size_t N>
consteval auto toWindows1252(const char (&text)[N]) {
    // A local type returned by value, so the caller gets the converted bytes and their length
    // together, without any allocation during constant evaluation.
    struct Result {
        // Sized by N, the literal's length with its terminating NUL: every input byte yields at
        // most one output byte, so the output always fits; the {} leaves the unused tail zero.
        std::array<char, N> bytes{};
        // Bytes written so far; at the end, the length of the Windows-1252 script without the NUL,
        // which is never copied.
        size_t size = 0;
    } out;
    // Stops before the last element of the array, the NUL that the string literal ends with.
    for (size_t i = 0; i + 1 < N; ++i) {
        // Read as unsigned so that bytes from 0x80 up compare as large values even where char is
        // signed.
        auto c = static_cast<unsigned char>(text[i]);
        // Lead bytes 0xC2 and 0xC3 start the two-byte sequences of U+0080 to U+00FF, the code
        // points that fit in one Latin-1 byte; i + 2 < N makes sure the byte after the lead is not
        // the terminating NUL, so a lead at the very end falls through to the error below.
        if (c >= 0xC2 && c <= 0xC3 && i + 2 < N) {
            // The byte after the lead, whose low six bits carry the rest of the code point.
            auto next = static_cast<unsigned char>(text[i + 1]);
            // The lead's low two bits become the top two bits and the continuation's low six bits
            // the rest: ç is C3 A7, giving (3 << 6) | 0x27 = 0xE7, and á is C3 A1, giving 0xE1.
            out.bytes[out.size++] = static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
            // Steps over the continuation byte so the loop does not take it as a character of its
            // own.
            ++i;
        } else {
            // Throwing inside a consteval function makes the call not a constant expression, so
            // any other byte from 0x80 up (a lead from 0xC4, a three- or four-byte sequence, a
            // lone continuation byte) stops the compilation with this text in the diagnostic
            // instead of building an executable with those bytes.
            if (c >= 0x80) throw "the script may hold only ASCII and Latin-1 letters";
            // ASCII is copied unchanged, newlines included, so the script keeps its lines, empty
            // ones too, byte for byte.
            out.bytes[out.size++] = static_cast<char>(c);
        }
    }
    // The zero tail beyond size stays in the struct, but the only reader below takes just size
    // bytes.
    return out;
}

// Declared constexpr, so the conversion runs while compiling and only the converted bytes reach
// the executable; the UTF-8 text is needed only here.
constexpr auto kScript = toWindows1252(kSourceUtf8);

}  // namespace

// Every call returns the same vector, built on the first call.
const std::vector<std::string_view>& builtinScriptLines() {
    // A function-local static, so the lambda runs once, and C++ makes concurrent first calls wait
    // for that single initialisation.
    static const std::vector<std::string_view> lines = [] {
        // The view covers exactly kScript.size bytes, leaving out the array's zero tail; it points
        // into kScript, which lives for the whole program, so views into those bytes stay valid.
        return textLines(std::string_view(kScript.bytes.data(), kScript.size));
    }();
    // The reference is to the static vector, so it stays valid after the call returns.
    return lines;
}

}  // namespace oralix
