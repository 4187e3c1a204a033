#pragma once
// Everything the host layer declares with MOXHOST_API is part of its binary interface.
#define MOXHOST_API __attribute__((visibility("default")))
