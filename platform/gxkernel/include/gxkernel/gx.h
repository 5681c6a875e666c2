#pragma once

/* The geometric kernel's C interface: functions over integer tags that return an
   error code and fill out-arguments. Arrays the kernel returns are freed with
   GX_MEMORY_free. Lengths are in metres. */

#ifdef __cplusplus
extern "C" {
#endif

#define GX_API __attribute__((visibility("default")))

typedef int GX_ERROR_code_t;
typedef int GX_logical_t;
typedef int GX_TAG_t;
typedef GX_TAG_t GX_ENTITY_t;
typedef GX_TAG_t GX_PART_t;
typedef GX_TAG_t GX_BODY_t;
typedef GX_TAG_t GX_PMARK_t;

#define GX_ENTITY_null 0

/* Error codes. */
enum {
    GX_ERROR_no_errors = 0,
    GX_ERROR_bad_tag = 1,
    GX_ERROR_wrong_class = 2,
    GX_ERROR_null_argument = 3,
    GX_ERROR_bad_value = 4,
    GX_ERROR_file_error = 5,
    GX_ERROR_corrupt_file = 6,
    GX_ERROR_failed = 7,
    GX_ERROR_not_registered = 8,
    GX_ERROR_session_running = 9,
    GX_ERROR_no_session = 931 /* also the answer of GX_SESSION_ask_precision while no session runs */
};

/* ---- File and memory callbacks of a session ----
   Every callback reports through its status out-argument, 0 for success. */

enum { GX_guise_transmit = 4, GX_guise_schema = 6, GX_guise_snapshot = 2, GX_guise_journal = 3 };
enum { GX_format_binary = 1, GX_format_text = 2 };
enum { GX_close_normal = 1, GX_close_abort = 2 };

typedef void (*GX_FILES_start_f_t)(int* status);
typedef void (*GX_FILES_abort_f_t)(int* status);
typedef void (*GX_FILES_stop_f_t)(int* status);
typedef void (*GX_MEMORY_alloc_f_t)(const int* n_bytes, char** memory, int* status);
typedef void (*GX_MEMORY_release_f_t)(const int* n_bytes, char** memory, int* status);
typedef void (*GX_FILE_open_read_f_t)(const int* guise, const int* format, const char* name, const int* name_length,
                                      const int* skip_header, int* stream, int* status);
typedef void (*GX_FILE_open_write_f_t)(const int* guise, const int* format, const char* name, const int* name_length,
                                       const char* part2_header, const int* part2_length, int* stream, int* status);
typedef void (*GX_FILE_close_f_t)(const int* guise, const int* stream, const int* action, int* status);
typedef void (*GX_FILE_read_f_t)(const int* guise, const int* stream, const int* max_count, char* buffer,
                                 int* count_read, int* status);
typedef void (*GX_FILE_write_f_t)(const int* guise, const int* stream, const int* count, const char* characters,
                                  int* status);
typedef void (*GX_FRUSTRUM_other_f_t)(void);

/* The session's callback record: 27 entries, of which the first ten are the file
   and memory callbacks; the rest are for callers the system does not serve. */
typedef struct GX_SESSION_frustrum_s {
    GX_FILES_start_f_t start_files;
    GX_FILES_abort_f_t abort_files;
    GX_FILES_stop_f_t stop_files;
    GX_MEMORY_alloc_f_t allocate;
    GX_MEMORY_release_f_t release;
    GX_FILE_open_read_f_t open_read;
    GX_FILE_open_write_f_t open_write;
    GX_FILE_close_f_t close;
    GX_FILE_read_f_t read;
    GX_FILE_write_f_t write;
    GX_FRUSTRUM_other_f_t other[17];
} GX_SESSION_frustrum_t;

/* ---- Error callbacks ---- */

/* What the kernel passes to the error handler. The handler's answer is the
   value at byte 32 (result), returned unchanged by the system's handler. */
typedef struct GX_ERROR_record_s {
    const char* function;  /* bytes 0-7: the kernel function that failed */
    GX_ERROR_code_t code;  /* bytes 8-11 */
    int severity;          /* bytes 12-15 */
    GX_ENTITY_t entity;    /* bytes 16-19 */
    int reserved[3];       /* bytes 20-31 */
    int result;            /* bytes 32-35 */
} GX_ERROR_record_t;

typedef int (*GX_ERROR_handler_f_t)(GX_ERROR_record_t* record);

typedef struct GX_ERROR_callbacks_s {
    GX_ERROR_handler_f_t handler;
} GX_ERROR_callbacks_t;

/* ---- Rollback ("delta") callbacks: each returns its status ---- */

typedef int (*GX_DELTA_open_write_f_t)(GX_PMARK_t key, int* number);
typedef int (*GX_DELTA_open_read_f_t)(int number);
typedef int (*GX_DELTA_close_f_t)(int number);
typedef int (*GX_DELTA_write_f_t)(int number, unsigned n_bytes, const char* bytes);
typedef int (*GX_DELTA_read_f_t)(int number, unsigned n_bytes, char* bytes);
typedef int (*GX_DELTA_delete_f_t)(int number);

typedef struct GX_DELTA_frustrum_s {
    GX_DELTA_open_write_f_t open_for_write;
    GX_DELTA_open_read_f_t open_for_read;
    GX_DELTA_close_f_t close;
    GX_DELTA_write_f_t write;
    GX_DELTA_read_f_t read;
    GX_DELTA_delete_f_t delete_delta;
} GX_DELTA_frustrum_t;

/* ---- Session ---- */

typedef struct GX_SESSION_start_o_s {
    int version;              /* 1 */
    const char* journal_file; /* null: no journal */
    int user_field;           /* 0 */
    int rollback;             /* 1: rollback through the delta callbacks */
} GX_SESSION_start_o_t;

GX_API GX_ERROR_code_t GX_SESSION_ask_precision(double* precision);
GX_API GX_ERROR_code_t GX_SESSION_ask_frustrum(GX_SESSION_frustrum_t* record);
GX_API GX_ERROR_code_t GX_SESSION_register_frustrum(const GX_SESSION_frustrum_t* record);
GX_API GX_ERROR_code_t GX_ERROR_ask_callbacks(GX_ERROR_callbacks_t* callbacks);
GX_API GX_ERROR_code_t GX_ERROR_register_callbacks(const GX_ERROR_callbacks_t* callbacks);
GX_API GX_ERROR_code_t GX_DELTA_register_callbacks(const GX_DELTA_frustrum_t* callbacks);
GX_API GX_ERROR_code_t GX_SESSION_start(const GX_SESSION_start_o_t* options);

/* ---- Transmit and receive ----
   Not called by the adapter itself; the toolkit and the SDK stand-ins use them to
   store kernel bodies. Files go only through the registered file callbacks: the
   key is the file name handed to open_write / open_read (guise transmit). */

typedef struct GX_PART_transmit_o_s {
    int format; /* GX_format_text or GX_format_binary */
} GX_PART_transmit_o_t;

typedef struct GX_PART_receive_o_s {
    int format;
} GX_PART_receive_o_t;

GX_API GX_ERROR_code_t GX_PART_transmit(int n_parts, const GX_PART_t* parts, const char* key,
                                        const GX_PART_transmit_o_t* options);
/* *parts is an array to free with GX_MEMORY_free. */
GX_API GX_ERROR_code_t GX_PART_receive(const char* key, const GX_PART_receive_o_t* options, int* n_parts,
                                       GX_PART_t** parts);

GX_API GX_ERROR_code_t GX_MEMORY_free(void* memory);

#ifdef __cplusplus
}
#endif
