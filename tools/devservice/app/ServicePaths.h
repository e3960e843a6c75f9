#pragma once
// URL paths the development service serves; the start parameter it writes
// points the programs at them.

namespace zor::dev::paths {

inline constexpr char kEnterRoom[] = "/vivadazive/api/course/courseInfo";
inline constexpr char kInitModule[] = "/vivadazive/api/course/initModule";
inline constexpr char kStartSingleRecord[] = "/vivadazive/api/record/startSingleVideo";
inline constexpr char kStopSingleRecord[] = "/vivadazive/api/record/endSingleVideo";
inline constexpr char kUploadConfig[] = "/vivadazive/api/log/getUploadConfig";
inline constexpr char kClassEvaluation[] = "/vivadazive/page/evaluation";
// The classroom's manual help requests.
inline constexpr char kManualHelp[] = "/vivadazive/api/help/manual";
inline constexpr char kOlMaiDian[] = "/vivadazive/api/track/olMaidian";
inline constexpr char kStudentStart[] = "/vivadazive/page/student/start";
inline constexpr char kOutRoom[] = "/vivadazive/api/course/outRoom";
// Where the log uploader posts its files (named in the upload configuration).
inline constexpr char kLogUpload[] = "/vivadazive/api/log/upload";
inline constexpr char kThumbsUpList[] = "/vivadazive/api/praise/getThumbsUpList";
// The update service's version check (its "dev" origin is this service).
inline constexpr char kClientVersion[] = "/vivadazive/api/version";
// The teaching courseware slides the lesson script switches to.
inline constexpr char kCoursewareSlides[] = "/vivadazive/courseware/slides/index.html";

// The account library's routes (see platform/idgate/idgate_sdk.h), the
// sign-in token request and the class-code entry of the native sign-in.
inline constexpr char kAccountBase[] = "/idgate/api";
inline constexpr char kLoginToken[] = "/vivadazive/api/login/token";
inline constexpr char kClassCode[] = "/api/live3/course/enter/by_code_jw";
// Where the classroom asks for a lesson's playback record.
inline constexpr char kGeneratePlayback[] = "/vivadazive/api/record/generatePlayback";

}  // namespace zor::dev::paths
