#pragma once

/* Test hooks of the kernel stand-in. Only tests include this header. */

#include "gxkernel/gx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stops the session and forgets everything: entities, callbacks, injected failures,
   counts. Arrays handed out before stay valid and are still freed with GX_MEMORY_free. */
GX_API void GX_TEST_reset(void);

/* A session as a host runs it: registers the callback record and error callbacks
   given (null: none), then starts with the default options. */
GX_API GX_ERROR_code_t GX_TEST_start_host_session(const GX_SESSION_frustrum_t* record,
                                                  const GX_ERROR_callbacks_t* errors);

/* The named kernel function: the next skip calls succeed, then times calls fail
   with code (times -1: every later call). */
GX_API void GX_TEST_fail_call(const char* function, int skip, int times, GX_ERROR_code_t code);
GX_API void GX_TEST_clear_failures(void);

/* Sessions started since the reset, and the options of the last start (may be null). */
GX_API int GX_TEST_ask_starts(GX_SESSION_start_o_t* last_options);
/* GxSupt::init calls not yet matched by GxSupt::fini. */
GX_API int GX_TEST_ask_supt_count(void);
/* Arrays the kernel handed out that are not freed yet. */
GX_API int GX_TEST_ask_live_arrays(void);
/* Entities alive (mesh facets not counted). */
GX_API int GX_TEST_ask_n_entities(void);
/* Blocks the last GX_MESH_create_from_facets received and handed to the release function. */
GX_API void GX_TEST_ask_facet_blocks(int* supplied, int* released);

/* Drivers: the kernel calls the registered callbacks. Each answers the kernel's
   code and, in status, the first status other than 0 a callback gave. */

/* open_write (with the kernel's part-2 header), write, close with close_action. */
GX_API GX_ERROR_code_t GX_TEST_write_file(int guise, int format, const char* name, const char* bytes, int n_bytes,
                                          int close_action, int* status);
/* open_read, read in pieces of chunk bytes until nothing comes, close. *bytes is
   freed with GX_MEMORY_free. */
GX_API GX_ERROR_code_t GX_TEST_read_file(int guise, int format, const char* name, int skip_header, int chunk,
                                         char** bytes, int* n_bytes, int* status);
/* which: 0 start_files, 1 abort_files, 2 stop_files. */
GX_API GX_ERROR_code_t GX_TEST_files_callback(int which, int* status);
/* open_for_write, write, close. */
GX_API GX_ERROR_code_t GX_TEST_write_rollback(GX_PMARK_t key, const char* bytes, unsigned n_bytes, int* number,
                                              int* status);
/* open_for_read, read, close. */
GX_API GX_ERROR_code_t GX_TEST_read_rollback(int number, unsigned n_bytes, char* bytes, int* status);
GX_API GX_ERROR_code_t GX_TEST_delete_rollback(int number, int* status);
/* Calls the error handler as a failing call would, with the record's result preset;
   answer is what the handler returned. */
GX_API GX_ERROR_code_t GX_TEST_raise_error(GX_ERROR_code_t code, int severity, GX_ENTITY_t entity, int result,
                                           int* answer);

#ifdef __cplusplus
}
#endif
