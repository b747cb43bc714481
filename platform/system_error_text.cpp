// Portuguese phrases for the error numbers a user can meet when a file or folder is used.
#include "platform/system_error_text.h"

#include <cerrno>

namespace oralix {

std::string systemErrorText(int error) {
    switch (error) {
        case ENOENT: return "não existe";
        case EACCES:
        case EPERM: return "permissão negada";
        case EISDIR: return "é uma pasta";
        case ENOTDIR: return "uma parte do caminho não é uma pasta";
        case EEXIST: return "já existe";
        case EROFS: return "o disco só permite leitura";
        case ENOSPC: return "não há espaço no disco";
#ifdef EDQUOT  // Windows' C library has no disk quota number
        case EDQUOT: return "a cota do disco acabou";
#endif
        case EFBIG: return "é grande demais";
        case ENAMETOOLONG: return "o nome é longo demais";
        case ELOOP: return "tem ligações simbólicas em círculo";
        case EIO: return "erro de leitura ou gravação no disco";
        case EMFILE:
        case ENFILE: return "há arquivos abertos demais";
        case ENOMEM: return "falta memória";
        case EBUSY:
        case ETXTBSY: return "está em uso";
        default: return "erro do sistema " + std::to_string(error);
    }
}

}  // namespace oralix
