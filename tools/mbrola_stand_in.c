/* A stand-in for the mbrola program, so that espeak-ng writes the phone lines it would give an
   MBROLA voice (--pho) without the voice or its engine: after the first flush line it answers
   with a WAVE header, after each later one with a little silence, and it reads everything it is
   given. Used by tools/make_pho_corpus.sh only. */
#include <stdio.h>
#include <string.h>
#include <stdint.h>
static void put32(uint32_t v) { fputc(v & 255, stdout); fputc(v >> 8 & 255, stdout); fputc(v >> 16 & 255, stdout); fputc(v >> 24, stdout); }
static void put16(unsigned v) { fputc(v & 255, stdout); fputc(v >> 8 & 255, stdout); }
static void header(void) {
    fwrite("RIFF", 1, 4, stdout); put32(0x7fffffff); fwrite("WAVEfmt ", 1, 8, stdout); put32(16); put16(1); put16(1);
    put32(16000); put32(32000); put16(2); put16(16); fwrite("data", 1, 4, stdout); put32(0x7fffffff); fflush(stdout);
}
int main(void) {
    char line[4096];
    int started = 0;
    while (fgets(line, sizeof line, stdin)) {
        if (line[0] == '#' && !started) { header(); started = 1; continue; }
        if (line[0] == '#') { for (int i = 0; i < 320; i++) fputc(0, stdout); fflush(stdout); }
    }
    return 0;
}
