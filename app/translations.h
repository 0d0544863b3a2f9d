#pragma once

// The program speaks Chinese: Qt's own texts (OK/Cancel/Yes/No of message
// boxes, the file dialogs) come from Qt's Chinese translations.
// Returns false when they are not installed (the texts stay English).
bool install_chinese_translations();
