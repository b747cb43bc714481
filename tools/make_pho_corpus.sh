#!/bin/sh
# Writes tests/psola/pho_corpus.pho: espeak-ng's own phone input for the Brazilian MBROLA voice
# name mb-br1 (`espeak-ng -v mb-br1 --pho`) over everyday sentences, the realistic input of the
# engine's tests. espeak-ng writes it only when it can start the mbrola program with the voice
# file /usr/share/mbrola/br1: a stand-in program (tools/mbrola_stand_in.c) takes the engine's
# place, and a one-byte placeholder voice file is put there for the run and removed afterwards
# (so this needs root, or sudo). Needs espeak-ng (scripts/setup --tools) and a C compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../tests/psola/pho_corpus.pho}
work=$(mktemp -d)
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
placed=""
cleanup() {
    [ -n "$placed" ] && $sudo rm -f /usr/share/mbrola/br1 && $sudo rmdir /usr/share/mbrola 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/mbrola" "$here/mbrola_stand_in.c"
if [ ! -e /usr/share/mbrola/br1 ]; then
    $sudo mkdir -p /usr/share/mbrola && printf x | $sudo tee /usr/share/mbrola/br1 >/dev/null && placed=1
fi
{
    printf '; espeak-ng %s -v mb-br1 --pho, made by tools/make_pho_corpus.sh\n' "$(espeak-ng --version | sed -n 's/.*text-to-speech: \([^ ]*\).*/\1/p')"
    while IFS= read -r sentence; do
        printf '; %s\n' "$sentence"
        PATH="$work:$PATH" espeak-ng -v mb-br1 --pho -q "$sentence"
        printf '#\n'
    done <<'SENTENCES'
Bom dia, tudo bem com você?
Eu vou ao mercado comprar pão e leite.
A reunião foi adiada para amanhã às três horas.
Por favor, feche a porta quando sair.
O ônibus chegou atrasado hoje de manhã.
Você pode me ajudar a encontrar o arquivo?
Minha irmã trabalha num hospital perto de casa.
Está chovendo muito e eu esqueci o guarda-chuva.
Quanto custa este livro de receitas?
Nós vamos viajar para a praia no fim de semana.
O Dr. Silva pagou R$ 12,50 no dia 3 de maio.
Ligue para 0800 123 4567 até as 18h30.
SENTENCES
} > "$out"
echo "wrote $out" >&2
