export type RecordId = string | number;
export type BaseRecord = { id?: RecordId; [field: string]: unknown };

export interface Pagination {
  /** Page number counted from 1. */
  current?: number;
  pageSize?: number;
  /** "server": the service pages; "client": the frame pages the records itself; "off": no paging. */
  mode?: "server" | "client" | "off";
}

export interface Sorter {
  field: string;
  order: "asc" | "desc";
}

export type FieldOperator =
  | "eq"
  | "ne"
  | "lt"
  | "gt"
  | "lte"
  | "gte"
  | "in"
  | "nin"
  | "contains"
  | "ncontains"
  | "containss"
  | "ncontainss"
  | "between"
  | "nbetween"
  | "null"
  | "nnull"
  | "startswith"
  | "nstartswith"
  | "startswiths"
  | "nstartswiths"
  | "endswith"
  | "nendswith"
  | "endswiths"
  | "nendswiths";

export interface FieldFilter {
  field: string;
  operator: FieldOperator;
  value: unknown;
}

export interface ConditionalFilter {
  key?: string;
  operator: "or" | "and";
  value: Filter[];
}

export type Filter = FieldFilter | ConditionalFilter;

/** Free-form context the frame hands to every operation; it never changes a request. */
export type Meta = Record<string, unknown>;

export interface GetListParams {
  resource: string;
  pagination?: Pagination;
  sorters?: Sorter[];
  filters?: Filter[];
  meta?: Meta;
}

export interface GetListResult<T = BaseRecord> {
  data: T[];
  total: number;
}

export interface GetManyParams {
  resource: string;
  ids: RecordId[];
  meta?: Meta;
}
export interface GetOneParams {
  resource: string;
  id: RecordId;
  meta?: Meta;
}
export interface CreateParams<V = unknown> {
  resource: string;
  variables: V;
  meta?: Meta;
}
export interface UpdateParams<V = unknown> {
  resource: string;
  id: RecordId;
  variables: V;
  meta?: Meta;
}
export interface DeleteOneParams<V = unknown> {
  resource: string;
  id: RecordId;
  variables?: V;
  meta?: Meta;
}
export interface DeleteManyParams {
  resource: string;
  ids: RecordId[];
  meta?: Meta;
}

export type CustomMethod = "get" | "delete" | "head" | "options" | "post" | "put" | "patch";

export interface CustomParams<P = unknown> {
  /** Absolute address. */
  url: string;
  method: CustomMethod;
  sorters?: Sorter[];
  filters?: Filter[];
  query?: Record<string, unknown>;
  payload?: P;
  headers?: Record<string, string>;
  meta?: Meta;
}

export interface DataResult<T> {
  data: T;
}

export interface DataProviderShape {
  getList<T = BaseRecord>(params: GetListParams): Promise<GetListResult<T>>;
  getMany<T = BaseRecord>(params: GetManyParams): Promise<DataResult<T[]>>;
  getOne<T = BaseRecord>(params: GetOneParams): Promise<DataResult<T>>;
  create<T = BaseRecord, V = unknown>(params: CreateParams<V>): Promise<DataResult<T>>;
  update<T = BaseRecord, V = unknown>(params: UpdateParams<V>): Promise<DataResult<T>>;
  deleteOne<T = BaseRecord, V = unknown>(params: DeleteOneParams<V>): Promise<DataResult<T>>;
  deleteMany<T = BaseRecord>(params: DeleteManyParams): Promise<DataResult<T>>;
  custom<T = unknown, P = unknown>(params: CustomParams<P>): Promise<DataResult<T>>;
  getApiUrl(): string;
}
