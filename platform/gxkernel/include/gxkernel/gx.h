#pragma once

/* The geometric kernel's C interface: functions over integer tags that return an
   error code and fill out-arguments. Arrays the kernel returns are freed with
   GX_MEMORY_free. Lengths are in metres. */

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define GX_API __attribute__((visibility("default")))

typedef int GX_ERROR_code_t;
typedef int GX_logical_t;
typedef int GX_TAG_t;
typedef GX_TAG_t GX_ENTITY_t;
typedef GX_TAG_t GX_PART_t;
typedef GX_TAG_t GX_BODY_t;
typedef GX_TAG_t GX_PMARK_t;

typedef GX_TAG_t GX_PARTITION_t;
typedef GX_TAG_t GX_TOPOL_t;
typedef GX_TAG_t GX_REGION_t;
typedef GX_TAG_t GX_SHELL_t;
typedef GX_TAG_t GX_FACE_t;
typedef GX_TAG_t GX_LOOP_t;
typedef GX_TAG_t GX_EDGE_t;
typedef GX_TAG_t GX_VERTEX_t;
typedef GX_TAG_t GX_GEOM_t;
typedef GX_TAG_t GX_CURVE_t;
typedef GX_TAG_t GX_SURF_t;
typedef GX_TAG_t GX_POINT_t;
typedef GX_TAG_t GX_LINE_t;
typedef GX_TAG_t GX_CIRCLE_t;
typedef GX_TAG_t GX_ELLIPSE_t;
typedef GX_TAG_t GX_PLINE_t;
typedef GX_TAG_t GX_BCURVE_t;
typedef GX_TAG_t GX_PLANE_t;
typedef GX_TAG_t GX_MESH_t;
typedef GX_TAG_t GX_MFACET_t;
typedef GX_TAG_t GX_TRANSF_t;
typedef GX_TAG_t GX_ATTDEF_t;
typedef GX_TAG_t GX_ATTRIB_t;
typedef int GX_CLASS_t;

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
    GX_ERROR_bad_field = 10,      /* no such attribute field, or a field of another type */
    GX_ERROR_unsupported = 11,    /* a case the kernel does not handle */
    GX_ERROR_memory_full = 12,    /* the allocation callback (or the heap) gave nothing */
    GX_ERROR_stopped = 13,        /* a callback stopped a walk before its end */
    GX_ERROR_name_in_use = 14,    /* an attribute definition of that name exists */
    GX_ERROR_not_on_curve = 15,   /* the point lies off the curve */
    GX_ERROR_in_use = 16,         /* the entity is still used by another and cannot go */
    GX_ERROR_rollback_failed = 17, /* a rollback callback refused its work */
    GX_ERROR_mass_props_undefined = 106,  /* no faces to measure: the amount is 0 */
    GX_ERROR_no_session = 931, /* also the answer of GX_SESSION_ask_precision while no session runs */
    GX_ERROR_length_failed = 1057,
    GX_ERROR_sew_failed = 5055
};

/* ---- Entity classes, as GX_ENTITY_ask_class answers them ---- */

enum {
    GX_CLASS_point = 2501,
    GX_CLASS_line = 3001,
    GX_CLASS_circle = 3002,
    GX_CLASS_ellipse = 3003,
    GX_CLASS_bcurve = 3005,
    GX_CLASS_plane = 4001,
    GX_CLASS_vertex = 5001,
    GX_CLASS_edge = 5002,
    GX_CLASS_loop = 5003,
    GX_CLASS_face = 5004,
    GX_CLASS_shell = 5005,
    GX_CLASS_body = 5006,
    GX_CLASS_region = 5007,
    GX_CLASS_transf = 5501,
    GX_CLASS_attdef = 6001,
    GX_CLASS_attrib = 6002,
    GX_CLASS_partition = 6101,
    GX_CLASS_pmark = 6102,
    GX_CLASS_mesh = 100001,
    GX_CLASS_mfacet = 100002,
    GX_CLASS_pline = 100007
};

/* Body types (GX_BODY_ask_type). */
enum {
    GX_BODY_type_solid = 5601,
    GX_BODY_type_sheet = 5602,
    GX_BODY_type_point = 5603, /* a body of one vertex, and construction points */
    GX_BODY_type_wire = 5604,
    GX_BODY_type_general = 5605,
    GX_BODY_type_empty = 5606
};

/* ---- Plain values ---- */

typedef struct GX_VECTOR_s {
    double coord[3];
} GX_VECTOR_t;

typedef struct GX_INTERVAL_s {
    double value[2]; /* low, high */
} GX_INTERVAL_t;

typedef struct GX_AXIS1_sf_s {
    GX_VECTOR_t location;
    GX_VECTOR_t axis;
} GX_AXIS1_sf_t;

typedef struct GX_AXIS2_sf_s {
    GX_VECTOR_t location;
    GX_VECTOR_t axis;          /* normal */
    GX_VECTOR_t ref_direction; /* perpendicular to the axis */
} GX_AXIS2_sf_t;

/* ---- File and memory callbacks of a session ----
   Every callback reports through its status out-argument, 0 for success. */

enum { GX_guise_transmit = 4, GX_guise_schema = 6, GX_guise_snapshot = 2, GX_guise_journal = 3 };
enum { GX_format_binary = 1, GX_format_text = 2 };
enum { GX_close_normal = 1, GX_close_abort = 2 };

/* The status a read callback gives when it delivered nothing: the end of the file. */
enum { GX_FILE_status_nothing_read = 4 };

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

/* Severities in the error record. */
enum { GX_ERROR_serious = 2, GX_ERROR_fatal = 3 };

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
GX_API GX_ERROR_code_t GX_DELTA_ask_callbacks(GX_DELTA_frustrum_t* callbacks);
/* Null options mean version 1, no journal, user field 0, rollback 1. A journal file is
   not supported. The start files callback, when registered, is called first. */
GX_API GX_ERROR_code_t GX_SESSION_start(const GX_SESSION_start_o_t* options);

/* The last error of a kernel call, and forgetting it. */
GX_API GX_ERROR_code_t GX_ERROR_ask_last(GX_ERROR_code_t* code);
GX_API GX_ERROR_code_t GX_ERROR_clear_last(void);

/* Facet-geometry setting of the session: stored and answered. */
enum { GX_facet_geometry_default = 25830, GX_facet_geometry_mesh = 25831, GX_facet_geometry_plane = 25832 };
GX_API GX_ERROR_code_t GX_SESSION_ask_facet_geometry(int* setting);
GX_API GX_ERROR_code_t GX_SESSION_set_facet_geometry(int setting);

/* ---- Memory ---- */

/* Through the session's allocation callback when one is registered, else the C heap. */
GX_API GX_ERROR_code_t GX_MEMORY_alloc(int n_bytes, void** memory);
/* Frees what the kernel returned (through the release callback of its allocation);
   null is accepted, memory the kernel did not hand out is refused. */
GX_API GX_ERROR_code_t GX_MEMORY_free(void* memory);

/* ---- Partitions and marks ----
   Every entity lives in the partition that was current when it was made (the
   topology and geometry of a body in the body's). A mark keeps the state of its
   partition; going back to a mark restores that state and drops the later marks. */

enum { GX_PARTITION_type_standard = 23510, GX_PARTITION_type_light = 23511 };

typedef struct GX_PARTITION_advance_pmark_o_s {
    int o_t_version; /* 1 */
} GX_PARTITION_advance_pmark_o_t;

enum { GX_PMARK_goto_standard = 26290 };

typedef struct GX_PMARK_goto_o_s {
    int o_t_version;               /* 6 */
    GX_logical_t check_partition;  /* the mark must belong to a live partition */
    int n_ignored_classes;         /* 0 */
    const GX_CLASS_t* ignored_classes;
    GX_logical_t want_new;         /* entities the rollback brought back */
    GX_logical_t want_mod;         /* entities whose state it changed */
    GX_logical_t want_del;         /* entities it removed */
    int n_watched;                 /* 0 */
    const GX_ENTITY_t* watched;
    int mode;                      /* GX_PMARK_goto_standard */
} GX_PMARK_goto_o_t;

GX_API GX_ERROR_code_t GX_SESSION_ask_curr_partition(GX_PARTITION_t* partition);
GX_API GX_ERROR_code_t GX_PARTITION_create_empty(GX_PARTITION_t* partition);
GX_API GX_ERROR_code_t GX_PARTITION_set_type(GX_PARTITION_t partition, int type);
GX_API GX_ERROR_code_t GX_PARTITION_ask_type(GX_PARTITION_t partition, int* type);
GX_API GX_ERROR_code_t GX_PARTITION_set_current(GX_PARTITION_t partition);
GX_API GX_ERROR_code_t GX_PARTITION_ask_bodies(GX_PARTITION_t partition, int* n_bodies, GX_BODY_t** bodies);
/* The mark made with the partition. */
GX_API GX_ERROR_code_t GX_PARTITION_ask_initial_pmark(GX_PARTITION_t partition, GX_PMARK_t* pmark);
GX_API GX_ERROR_code_t GX_PARTITION_make_pmark(GX_PARTITION_t partition, GX_PMARK_t* pmark);
GX_API GX_ERROR_code_t GX_PARTITION_advance_pmark(GX_PARTITION_t partition,
                                                  const GX_PARTITION_advance_pmark_o_t* options, GX_PMARK_t* pmark);
/* 0 for the initial mark. */
GX_API GX_ERROR_code_t GX_PMARK_ask_preceding(GX_PMARK_t pmark, GX_PMARK_t* preceding);
/* The three arrays are filled when the options ask for them (else 0 and null). */
GX_API GX_ERROR_code_t GX_PMARK_goto_2(GX_PMARK_t pmark, const GX_PMARK_goto_o_t* options, int* n_new,
                                       GX_ENTITY_t** new_entities, int* n_mod, GX_ENTITY_t** mod_entities,
                                       int* n_del, GX_ENTITY_t** del_entities);

/* ---- Entities ---- */

/* Whether the tag names a live entity (0 is never one). */
GX_API GX_ERROR_code_t GX_ENTITY_is(GX_TAG_t tag, GX_logical_t* is_entity);
GX_API GX_ERROR_code_t GX_ENTITY_ask_class(GX_ENTITY_t entity, GX_CLASS_t* entity_class);
/* Bodies (with all they hold), geometry that no topology uses, transforms,
   attributes and unused attribute definitions. All or none go. */
GX_API GX_ERROR_code_t GX_ENTITY_delete(int n_entities, const GX_ENTITY_t* entities);

/* ---- Geometry ---- */

typedef struct GX_POINT_sf_s {
    GX_VECTOR_t position;
} GX_POINT_sf_t;

typedef struct GX_LINE_sf_s {
    GX_AXIS1_sf_t basis_set; /* the axis must not be zero; it is normalised */
} GX_LINE_sf_t;

typedef struct GX_CIRCLE_sf_s {
    GX_AXIS2_sf_t basis_set;
    double radius;
} GX_CIRCLE_sf_t;

typedef struct GX_ELLIPSE_sf_s {
    GX_AXIS2_sf_t basis_set; /* ref_direction is the major axis */
    double R1;               /* major radius */
    double R2;               /* minor radius, 0 < R2 <= R1 */
} GX_ELLIPSE_sf_t;

typedef struct GX_PLANE_sf_s {
    GX_AXIS2_sf_t basis_set;
} GX_PLANE_sf_t;

/* What a polyline answers; positions is an array to free with GX_MEMORY_free. */
typedef struct GX_PLINE_sf_s {
    int n_positions;
    GX_VECTOR_t* positions;
    GX_logical_t is_closed;
    double start_parameter;
} GX_PLINE_sf_t;

/* B-curve fields this system leaves unspecified. */
enum { GX_BCURVE_form_unset = 8650, GX_knot_unset = 8500, GX_self_intersect_unset = 8550 };

/* The standard form of a B-curve: distinct knots with multiplicities (the sum is
   n_vertices + degree + 1). Rational vertices are homogeneous (w*x, w*y, w*z, w). */
typedef struct GX_BCURVE_sf_s {
    int degree;
    int n_vertices;
    int vertex_dim;          /* 3, or 4 when rational */
    GX_logical_t is_rational;
    double* vertex;          /* n_vertices * vertex_dim values */
    int form;                /* GX_BCURVE_form_unset (0 taken as unset) */
    int n_knots;             /* distinct knots */
    int* knot_mult;
    double* knot;            /* increasing; equal neighbours are merged */
    int knot_type;           /* GX_knot_unset (0 taken as unset) */
    GX_logical_t is_periodic;
    GX_logical_t is_closed;
    int self_intersecting;   /* GX_self_intersect_unset (0 taken as unset) */
} GX_BCURVE_sf_t;

GX_API GX_ERROR_code_t GX_POINT_create(const GX_POINT_sf_t* sf, GX_POINT_t* point);
GX_API GX_ERROR_code_t GX_POINT_ask(GX_POINT_t point, GX_POINT_sf_t* sf);
GX_API GX_ERROR_code_t GX_LINE_create(const GX_LINE_sf_t* sf, GX_LINE_t* line);
GX_API GX_ERROR_code_t GX_LINE_ask(GX_LINE_t line, GX_LINE_sf_t* sf);
GX_API GX_ERROR_code_t GX_CIRCLE_create(const GX_CIRCLE_sf_t* sf, GX_CIRCLE_t* circle);
GX_API GX_ERROR_code_t GX_CIRCLE_ask(GX_CIRCLE_t circle, GX_CIRCLE_sf_t* sf);
GX_API GX_ERROR_code_t GX_ELLIPSE_create(const GX_ELLIPSE_sf_t* sf, GX_ELLIPSE_t* ellipse);
GX_API GX_ERROR_code_t GX_ELLIPSE_ask(GX_ELLIPSE_t ellipse, GX_ELLIPSE_sf_t* sf);
GX_API GX_ERROR_code_t GX_PLANE_create(const GX_PLANE_sf_t* sf, GX_PLANE_t* plane);
GX_API GX_ERROR_code_t GX_PLANE_ask(GX_PLANE_t plane, GX_PLANE_sf_t* sf);
/* Position i sits at parameter start_parameter + i; at least two positions. */
GX_API GX_ERROR_code_t GX_PLINE_create(int n_positions, const GX_VECTOR_t* positions, GX_logical_t is_closed,
                                       double start_parameter, GX_PLINE_t* pline);
GX_API GX_ERROR_code_t GX_PLINE_ask(GX_PLINE_t pline, GX_PLINE_sf_t* sf);
GX_API GX_ERROR_code_t GX_BCURVE_create(const GX_BCURVE_sf_t* sf, GX_BCURVE_t* bcurve);
/* The three arrays of the answer are freed with GX_MEMORY_free. */
GX_API GX_ERROR_code_t GX_BCURVE_ask(GX_BCURVE_t bcurve, GX_BCURVE_sf_t* sf);
/* Gives the curve end knots of full multiplicity, keeping its shape; changed tells
   whether it had to. */
GX_API GX_ERROR_code_t GX_BCURVE_clamp_knots(GX_BCURVE_t bcurve, GX_logical_t* changed);

typedef struct GX_BCURVE_remove_knots_o_s {
    int o_t_version;           /* 1 */
    GX_logical_t exact;        /* true: remove only where the shape stays within tolerance */
    double tolerance;          /* 0: the session precision */
    int n_knots;               /* knots to remove, by index among the distinct knots */
    const int* knot_indices;
    const int* multiplicities; /* how many times each */
} GX_BCURVE_remove_knots_o_t;

/* For each requested knot: the multiplicity removed and the largest deviation it caused. */
GX_API GX_ERROR_code_t GX_BCURVE_remove_knots(GX_BCURVE_t bcurve, const GX_BCURVE_remove_knots_o_t* options,
                                              int* n_results, int** removed, double** deviations);

/* The parameter range: lines [-1000, 1000] (the size box), circles and ellipses
   [0, 2*pi], polylines [start, start + n - 1], B-curves their knot range. */
GX_API GX_ERROR_code_t GX_CURVE_ask_interval(GX_CURVE_t curve, GX_INTERVAL_t* interval);
/* The position and, for n_derivs 1, the first derivative (vectors[1]). */
GX_API GX_ERROR_code_t GX_CURVE_eval(GX_CURVE_t curve, double t, int n_derivs, GX_VECTOR_t* vectors);
/* Points along the curve over the interval, ends included. Tolerances at or below 0
   are unset; with none set the angular tolerance is 0.1 radian. n_derivs must be 0.
   params may be null. */
GX_API GX_ERROR_code_t GX_CURVE_output_vectors(GX_CURVE_t curve, GX_INTERVAL_t interval, int n_derivs,
                                               double chord_tol, double max_chord_length, double angle_tol,
                                               int* n_vectors, GX_VECTOR_t** vectors, double** params);
/* GX_ERROR_length_failed when the interval leaves the curve's range or is empty. */
GX_API GX_ERROR_code_t GX_CURVE_find_length(GX_CURVE_t curve, GX_INTERVAL_t interval, double* length);
/* The parameter of a point within 1e-6 m of the curve; GX_ERROR_not_on_curve otherwise. */
GX_API GX_ERROR_code_t GX_CURVE_parameterise_vector(GX_CURVE_t curve, GX_VECTOR_t vector, double* parameter);

typedef struct GX_CURVE_intersect_curve_o_s {
    int o_t_version;  /* 1 */
    double tolerance; /* 0: 1e-6 m */
} GX_CURVE_intersect_curve_o_t;

/* Intersections of a line with a line, circle, ellipse or polyline, within both
   intervals; other pairs are GX_ERROR_unsupported. */
GX_API GX_ERROR_code_t GX_CURVE_intersect_curve(GX_CURVE_t curve_1, GX_INTERVAL_t interval_1, GX_CURVE_t curve_2,
                                                GX_INTERVAL_t interval_2,
                                                const GX_CURVE_intersect_curve_o_t* options, int* n_intersections,
                                                GX_VECTOR_t** vectors, double** params_1, double** params_2);

typedef struct GX_CURVE_find_self_int_o_s {
    int o_t_version;  /* 1 */
    double tolerance; /* 0: 1e-6 m */
} GX_CURVE_find_self_int_o_t;

typedef struct GX_CURVE_self_int_s {
    GX_VECTOR_t position;
    double parameters[2]; /* the lower first */
} GX_CURVE_self_int_t;

typedef struct GX_CURVE_self_ints_s {
    int n_self_ints;
    GX_CURVE_self_int_t* self_ints;
} GX_CURVE_self_ints_t;

/* Lines, circles and ellipses never cross themselves; B-curves and polylines are searched. */
GX_API GX_ERROR_code_t GX_CURVE_find_self_int(GX_CURVE_t curve, const GX_CURVE_find_self_int_o_t* options,
                                              GX_CURVE_self_ints_t* results);
GX_API GX_ERROR_code_t GX_CURVE_self_ints_f(GX_CURVE_self_ints_t* results);

enum { GX_CURVE_fix_split = 24021, GX_CURVE_fix_result_curves = 25711 };
enum { GX_CURVE_fix_status_fixed = 25720, GX_CURVE_fix_status_no_self_int = 25721 };

typedef struct GX_CURVE_fix_self_int_o_s {
    int o_t_version;           /* 2 */
    int method;                /* GX_CURVE_fix_split */
    GX_logical_t keep_pieces;  /* true */
    double tolerance;          /* used to find the crossings; 0: 1e-6 m */
    GX_logical_t check_result; /* false */
    double max_deviation;      /* 0 */
    int result_form;           /* GX_CURVE_fix_result_curves */
} GX_CURVE_fix_self_int_o_t;

typedef struct GX_CURVE_fix_self_int_r_s {
    int status;
    int n_fixed_curves;
    GX_CURVE_t* fixed_curves; /* new curves, split at every crossing */
} GX_CURVE_fix_self_int_r_t;

GX_API GX_ERROR_code_t GX_CURVE_fix_self_int(GX_CURVE_t curve, const GX_CURVE_fix_self_int_o_t* options,
                                             GX_CURVE_fix_self_int_r_t* results);
GX_API GX_ERROR_code_t GX_CURVE_fix_self_int_r_f(GX_CURVE_fix_self_int_r_t* results);

/* A new B-curve over the interval: exact for lines, polylines, B-curves, and (as
   rational quadratics) circles and ellipses; exact says so. */
GX_API GX_ERROR_code_t GX_CURVE_make_bcurve(GX_CURVE_t curve, GX_INTERVAL_t interval, GX_logical_t force_cubic,
                                            GX_logical_t force_non_rational, double tolerance, GX_BCURVE_t* bcurve,
                                            GX_logical_t* exact);

enum { GX_wire_body_keep_curves = 23460 };

typedef struct GX_CURVE_make_wire_body_o_s {
    int o_t_version;           /* 3 */
    double tolerance;          /* ends closer than this share a vertex */
    GX_logical_t allow_disjoint;
    GX_logical_t allow_general;
    GX_logical_t check;
    GX_logical_t want_edges;
    GX_logical_t want_indices;
    int curve_use;             /* GX_wire_body_keep_curves */
} GX_CURVE_make_wire_body_o_t;

/* One edge per curve, over its interval, on a copy of the curve. edge_index[i] is the
   input curve of new_edges[i]. Without allow_disjoint the edges must form one chain. */
GX_API GX_ERROR_code_t GX_CURVE_make_wire_body_2(int n_curves, const GX_CURVE_t* curves,
                                                 const GX_INTERVAL_t* intervals,
                                                 const GX_CURVE_make_wire_body_o_t* options, GX_BODY_t* body,
                                                 int* n_new_edges, int** edge_index, GX_EDGE_t** new_edges);

/* ---- Vectors and transforms ---- */

/* A vector shorter than the session precision is zero. */
GX_API GX_ERROR_code_t GX_VECTOR_is_zero(GX_VECTOR_t vector, GX_logical_t* is_zero);
GX_API GX_ERROR_code_t GX_VECTOR_normalise(GX_VECTOR_t vector, GX_VECTOR_t* unit);

/* matrix[row][column] acting on column vectors: the translation stands in column 3;
   row 3 must be (0, 0, 0, s) with s not 0, and the 3x3 part not singular. */
typedef struct GX_TRANSF_sf_s {
    double matrix[4][4];
} GX_TRANSF_sf_t;

GX_API GX_ERROR_code_t GX_TRANSF_create(const GX_TRANSF_sf_t* sf, GX_TRANSF_t* transf);
GX_API GX_ERROR_code_t GX_TRANSF_ask(GX_TRANSF_t transf, GX_TRANSF_sf_t* sf);
/* The vector taken as a position: M * (x, y, z, 1). */
GX_API GX_ERROR_code_t GX_VECTOR_transform(GX_VECTOR_t vector, GX_TRANSF_t transf, GX_VECTOR_t* result);

/* ---- Bodies and topology ----
   A body holds regions, a region shells, a shell faces, wire edges and lone
   vertices; a face has a surface and loops of edges; an edge a curve with an
   interval and up to two vertices; a vertex a point. */

/* A block of x by y by z centred on the basis set's location (null: the origin and
   the global axes): six plane faces, twelve line edges, eight vertices. */
GX_API GX_ERROR_code_t GX_BODY_create_solid_block(double x, double y, double z, const GX_AXIS2_sf_t* basis_set,
                                                  GX_BODY_t* body);
GX_API GX_ERROR_code_t GX_BODY_ask_type(GX_BODY_t body, int* body_type);
GX_API GX_ERROR_code_t GX_BODY_ask_regions(GX_BODY_t body, int* n_regions, GX_REGION_t** regions);
GX_API GX_ERROR_code_t GX_BODY_ask_shells(GX_BODY_t body, int* n_shells, GX_SHELL_t** shells);
GX_API GX_ERROR_code_t GX_BODY_ask_faces(GX_BODY_t body, int* n_faces, GX_FACE_t** faces);
GX_API GX_ERROR_code_t GX_BODY_ask_edges(GX_BODY_t body, int* n_edges, GX_EDGE_t** edges);
GX_API GX_ERROR_code_t GX_BODY_ask_vertices(GX_BODY_t body, int* n_vertices, GX_VERTEX_t** vertices);
GX_API GX_ERROR_code_t GX_REGION_ask_shells(GX_REGION_t region, int* n_shells, GX_SHELL_t** shells);
GX_API GX_ERROR_code_t GX_SHELL_ask_faces(GX_SHELL_t shell, int* n_faces, GX_FACE_t** faces);
GX_API GX_ERROR_code_t GX_FACE_ask_loops(GX_FACE_t face, int* n_loops, GX_LOOP_t** loops);
GX_API GX_ERROR_code_t GX_FACE_ask_surf(GX_FACE_t face, GX_SURF_t* surf);
GX_API GX_ERROR_code_t GX_LOOP_ask_edges(GX_LOOP_t loop, int* n_edges, GX_EDGE_t** edges);
GX_API GX_ERROR_code_t GX_EDGE_ask_curve(GX_EDGE_t edge, GX_CURVE_t* curve);
GX_API GX_ERROR_code_t GX_EDGE_find_interval(GX_EDGE_t edge, GX_INTERVAL_t* interval);
/* A missing end (a ring edge) is 0. */
GX_API GX_ERROR_code_t GX_EDGE_ask_vertices(GX_EDGE_t edge, GX_VERTEX_t vertices[2]);
GX_API GX_ERROR_code_t GX_VERTEX_ask_point(GX_VERTEX_t vertex, GX_POINT_t* point);
/* The body a piece of topology belongs to. */
GX_API GX_ERROR_code_t GX_TOPOL_ask_body(GX_TOPOL_t topol, GX_BODY_t* body);

/* Construction geometry of a body: geometry it holds that no topology uses. */
GX_API GX_ERROR_code_t GX_PART_ask_geoms(GX_PART_t part, int* n_geoms, GX_GEOM_t** geoms);
/* The geometry must be free (made alone, not used by topology or another body). */
GX_API GX_ERROR_code_t GX_PART_add_geoms(GX_PART_t part, int n_geoms, const GX_GEOM_t* geoms);

/* A point body of one vertex at the point, which the vertex then uses. */
GX_API GX_ERROR_code_t GX_POINT_make_minimum_body(GX_POINT_t point, GX_BODY_t* body);

enum {
    GX_sew_type_shared_edges = 18073,
    GX_sew_faces_keep = 18076,
    GX_sew_result_bodies = 24191,
    GX_sew_check_yes = 24240,
    GX_sew_orient_keep = 25500,
    GX_sew_tolerant_no = 26450
};

typedef struct GX_BODY_sew_bodies_o_s {
    int o_t_version;                  /* 8 */
    GX_logical_t allow_disjoint_result;
    GX_logical_t keep_faces;
    GX_logical_t check_result;
    int sew_type;                     /* GX_sew_type_shared_edges */
    int face_use;                     /* GX_sew_faces_keep */
    int n_increments;                 /* 1 */
    const double* increments;         /* null: the gap width alone */
    int result_form;                  /* GX_sew_result_bodies */
    int check_level;                  /* GX_sew_check_yes */
    int orientation;                  /* GX_sew_orient_keep */
    int tolerant;                     /* GX_sew_tolerant_no */
} GX_BODY_sew_bodies_o_t;

typedef struct GX_BODY_sew_problem_s {
    int code;
    GX_ENTITY_t entity;
} GX_BODY_sew_problem_t;

/* Bodies with faces that share an edge (both ends within the gap width) become one:
   the first of each group keeps its tag and takes the faces of the others, which go.
   Bodies sharing nothing come back unsewn. GX_ERROR_sew_failed for a body without faces. */
GX_API GX_ERROR_code_t GX_BODY_sew_bodies(int n_bodies, const GX_BODY_t* bodies, double gap_width,
                                          const GX_BODY_sew_bodies_o_t* options, int* n_sewn, GX_BODY_t** sewn,
                                          int* n_unsewn, GX_BODY_t** unsewn, int* n_problems,
                                          GX_BODY_sew_problem_t** problems);

enum {
    GX_mass_amount_no = 14001,
    GX_mass_amount_yes = 14002,
    GX_mass_mass_yes = 14004,
    GX_mass_mass_no = 14005,
    GX_mass_c_of_g_yes = 14006,
    GX_mass_c_of_g_no = 14007,
    GX_mass_bound_none = 25083,
    GX_mass_sheet_area = 26571
};

typedef struct GX_TOPOL_eval_mass_props_o_s {
    int o_t_version;           /* 5 */
    int amount;                /* GX_mass_amount_yes */
    int mass;                  /* GX_mass_mass_yes / no */
    int c_of_g;                /* GX_mass_c_of_g_yes / no */
    GX_logical_t use_density;  /* false: density 1 */
    GX_logical_t use_bounds;
    double density;
    int lower_bound;           /* GX_mass_bound_none */
    int upper_bound;           /* GX_mass_bound_none */
    int n_regions;             /* 0 */
    const GX_REGION_t* regions;
    int sheet_amount;          /* GX_mass_sheet_area */
} GX_TOPOL_eval_mass_props_o_t;

/* The amount is the volume of solid bodies and the area of sheet bodies and faces,
   summed over the topols. mass and c_of_g may be null. */
GX_API GX_ERROR_code_t GX_TOPOL_eval_mass_props(int n_topols, const GX_TOPOL_t* topols, double accuracy,
                                                const GX_TOPOL_eval_mass_props_o_t* options, double* amount,
                                                double* mass, GX_VECTOR_t* c_of_g);

/* ---- Meshes ---- */

/* Statuses of facet callbacks. */
enum { GX_MESH_facets_continue = 100260, GX_MESH_facets_abort = 100261, GX_MESH_facets_stop = 100262 };

/* A block of triangle strips handed to GX_MESH_create_from_facets, tagged
   GX_MESH_strip_block_tag. Only the first block carries the vertices; indices
   refer to them; strips alternate their orientation from triangle to triangle. */
enum { GX_MESH_strip_block_tag = 100752, GX_MESH_data_strip_blocks = 26500 };

typedef struct GX_MESH_strip_block_s {
    bool first_block;
    int n_vertices;
    double* positions; /* 3 * n_vertices, metres */
    double* normals;   /* 3 * n_vertices or null */
    int n_indices;
    int* indices;
} GX_MESH_strip_block_t;

typedef struct GX_MESH_facet_data_s {
    int tag;    /* GX_MESH_strip_block_tag */
    void* data; /* a GX_MESH_strip_block_t */
} GX_MESH_facet_data_t;

/* Fills the record with the next block (or leaves it empty) and sets the status:
   continue (more follow), stop (that was the last one) or abort. */
typedef void (*GX_MESH_facet_supply_f_t)(void* context, GX_MESH_facet_data_t* record, int* status);
typedef void (*GX_MESH_facet_release_f_t)(GX_MESH_facet_data_t* record);

typedef struct GX_MESH_create_from_facets_o_s {
    int o_t_version;                   /* 2 */
    GX_MESH_facet_release_f_t release; /* called on every block once read; may be null */
    int data_format;                   /* GX_MESH_data_strip_blocks */
} GX_MESH_create_from_facets_o_t;

/* Triangles whose corners repeat or fall outside the vertices are left out; a mesh
   without triangles is refused. */
GX_API GX_ERROR_code_t GX_MESH_create_from_facets(GX_MESH_facet_supply_f_t supply, void* context,
                                                  const GX_MESH_create_from_facets_o_t* options, GX_MESH_t* mesh);

enum {
    GX_MESH_repair_no = 26070,
    GX_MESH_repair_yes = 26071,
    GX_MESH_split_no = 26082,
    GX_MESH_split_yes = 26083,
    GX_MESH_orient_keep = 26060,
    GX_MESH_report_counts = 26090
};

/* Statuses of GX_MESH_fix_defects. */
enum {
    GX_MESH_fix_split = 26100,          /* several meshes, one per connected piece */
    GX_MESH_fix_split_repaired = 26101, /* split, and degenerate facets removed */
    GX_MESH_fix_failed = 26102,         /* nothing usable left */
    GX_MESH_fix_unchanged = 26103,      /* no defect: the mesh itself comes back */
    GX_MESH_fix_repaired = 26104        /* degenerate facets removed, one mesh */
};

typedef struct GX_MESH_fix_defects_o_s {
    int o_t_version;                  /* 2 */
    GX_logical_t default_vertex_tol;  /* true: the session precision instead of the value */
    double vertex_tolerance;
    GX_logical_t default_degenerate_tol;
    double degenerate_tolerance;      /* facets of no larger area are degenerate */
    GX_logical_t default_sliver_tol;
    double sliver_tolerance;
    GX_logical_t default_gap_tol;
    double gap_tolerance;
    int repair;                       /* GX_MESH_repair_yes / no */
    int split;                        /* GX_MESH_split_yes / no */
    int orientation;                  /* GX_MESH_orient_keep */
    double gap_fraction;
    int report;                       /* GX_MESH_report_counts */
} GX_MESH_fix_defects_o_t;

/* One per mesh returned: what is left unrepaired (edges used by more than two
   facets), and the edges of one facet only (the mesh's open border). */
typedef struct GX_MESH_defect_s {
    int n_defects;
    int n_open_edges;
} GX_MESH_defect_t;

/* New meshes are made; the given mesh stays as it is. */
GX_API GX_ERROR_code_t GX_MESH_fix_defects(GX_MESH_t mesh, const GX_MESH_fix_defects_o_t* options, int* status,
                                           int* n_meshes, GX_MESH_t** meshes, GX_MESH_defect_t** defects);
GX_API GX_ERROR_code_t GX_MESH_ask_n_mfacets(GX_MESH_t mesh, int* n_mfacets);

typedef struct GX_MESH_make_bodies_o_s {
    int o_t_version;          /* 1 */
    double crease_angle;      /* radians; used only with split_at_creases */
    GX_logical_t split_at_creases; /* not supported: must be false */
    int body_type;            /* GX_BODY_type_solid or GX_BODY_type_sheet */
} GX_MESH_make_bodies_o_t;

/* One body of one face whose surface is the mesh (which must be free). */
GX_API GX_ERROR_code_t GX_MESH_make_bodies(GX_MESH_t mesh, const GX_MESH_make_bodies_o_t* options, int* n_bodies,
                                           GX_BODY_t** bodies);

/* Calls back once per facet in order. A status other than continue ends the walk
   with GX_ERROR_stopped. */
typedef void (*GX_MESH_mfacet_f_t)(GX_MFACET_t mfacet, void* context, int* status);
GX_API GX_ERROR_code_t GX_MESH_do_for_all_mfacets(GX_MESH_t mesh, GX_MESH_mfacet_f_t callback, void* context);

GX_API GX_ERROR_code_t GX_MFACET_ask_positions(GX_MFACET_t mfacet, GX_VECTOR_t positions[3]);

typedef struct GX_MFACET_ask_mvx_normals_o_s {
    int o_t_version; /* 1 */
} GX_MFACET_ask_mvx_normals_o_t;

/* The normals at the facet's three mesh vertices: the supplied ones, or the
   area-weighted mean of the facet normals around each vertex. */
GX_API GX_ERROR_code_t GX_MFACET_ask_mvx_normals(GX_MFACET_t mfacet, const GX_MFACET_ask_mvx_normals_o_t* options,
                                                 GX_VECTOR_t normals[3]);

/* ---- Attributes ---- */

enum { GX_ATTDEF_class_01 = 5801, GX_ATTDEF_class_06 = 5806, GX_ATTDEF_class_07 = 5807 };
enum { GX_ATTRIB_field_int = 5901, GX_ATTRIB_field_real = 5902, GX_ATTRIB_field_string = 5903 };

typedef struct GX_ATTDEF_sf_s {
    const char* name;
    int attdef_class;              /* 5801 to 5807 */
    int n_owner_types;
    const GX_CLASS_t* owner_types; /* the classes that may own one */
    int n_fields;
    const int* field_types;
    const char* const* field_names; /* null: unnamed fields */
    GX_logical_t not_transmitted;  /* true: left out of transmit files */
} GX_ATTDEF_sf_t;

/* attdef 0 when there is none of that name. The session knows "QDM/TYSA_COLOUR",
   "QDM/TYSA_TRANSLUCENCY", "QDM/TYSA_COLOUR_2" and "QDM/TYSA_TRANSLUCENCY_2" from its start. */
GX_API GX_ERROR_code_t GX_ATTDEF_find(const char* name, GX_ATTDEF_t* attdef);
GX_API GX_ERROR_code_t GX_ATTDEF_create(const char* name, int attdef_class, int n_owner_types,
                                        const GX_CLASS_t* owner_types, int n_fields, const int* field_types,
                                        GX_ATTDEF_t* attdef);
GX_API GX_ERROR_code_t GX_ATTDEF_create_2(const GX_ATTDEF_sf_t* sf, GX_ATTDEF_t* attdef);

GX_API GX_ERROR_code_t GX_ATTRIB_create_empty(GX_ENTITY_t owner, GX_ATTDEF_t attdef, GX_ATTRIB_t* attrib);
GX_API GX_ERROR_code_t GX_ATTRIB_set_ints(GX_ATTRIB_t attrib, int field, int n_values, const int* values);
GX_API GX_ERROR_code_t GX_ATTRIB_set_doubles(GX_ATTRIB_t attrib, int field, int n_values, const double* values);
GX_API GX_ERROR_code_t GX_ATTRIB_set_named_doubles(GX_ATTRIB_t attrib, const char* field_name, int n_values,
                                                   const double* values);
GX_API GX_ERROR_code_t GX_ATTRIB_set_string(GX_ATTRIB_t attrib, int field, const char* value);
GX_API GX_ERROR_code_t GX_ATTRIB_ask_nth_int(GX_ATTRIB_t attrib, int field, int n, int* value);
GX_API GX_ERROR_code_t GX_ATTRIB_ask_nth_double(GX_ATTRIB_t attrib, int field, int n, double* value);
/* *value is a text to free with GX_MEMORY_free. */
GX_API GX_ERROR_code_t GX_ATTRIB_ask_string(GX_ATTRIB_t attrib, int field, char** value);
GX_API GX_ERROR_code_t GX_ATTRIB_ask_n_values(GX_ATTRIB_t attrib, int field, int* n_values);

/* The first attribute of the definition that the entity owns, 0 when none. */
GX_API GX_ERROR_code_t GX_ENTITY_ask_first_attrib(GX_ENTITY_t entity, GX_ATTDEF_t attdef, GX_ATTRIB_t* attrib);
/* attdef 0: all attributes. */
GX_API GX_ERROR_code_t GX_ENTITY_ask_attribs(GX_ENTITY_t entity, GX_ATTDEF_t attdef, int* n_attribs,
                                             GX_ATTRIB_t** attribs);
GX_API GX_ERROR_code_t GX_ENTITY_may_own_attdef(GX_ENTITY_t entity, GX_ATTDEF_t attdef, GX_logical_t* may_own);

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

#ifdef __cplusplus
}
#endif
