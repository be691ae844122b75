// Resource identifiers shared by leadernote.rc and the program.
#pragma once

#define IDI_LEADERNOTE 1
