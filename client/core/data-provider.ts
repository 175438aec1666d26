import { pathSegment, TenantClient } from "./api-client";
import { bodyField } from "./http-error";
import { addFilterParameters, encodeParameters, listParameters, sortParameters } from "./list-query";
import type { BaseRecord, DataProviderShape, GetListResult } from "./data-provider-types";
import { ServiceBaseUrl } from "./settings";
import { bearerToken } from "./sign-in-store";

const resourceUrl = (resource: string) => `${ServiceBaseUrl}/${resource}`;
const recordUrl = (resource: string, id: string | number) => `${resourceUrl(resource)}/${pathSegment(id)}`;
const auth = () => ({ headers: { Authorization: bearerToken() } });

/** The frame's data operations as calls on the service's REST resources. */
export const DataProvider: DataProviderShape = {
  async getList<T = BaseRecord>({
    resource,
    pagination = {},
    sorters = [],
    filters = [],
  }: Parameters<DataProviderShape["getList"]>[0]) {
    const query = encodeParameters(listParameters(pagination, sorters, filters));
    const url = query ? `${resourceUrl(resource)}?${query}` : resourceUrl(resource);
    const { data: body } = await TenantClient.get(url, auth());
    const records = bodyField(body, "data");
    const data = (Array.isArray(records) ? records : []) as T[];
    const totalRecords = bodyField(body, "totalRecords");
    const total = typeof totalRecords === "number" && totalRecords !== 0 ? totalRecords : data.length;
    return { data, total } satisfies GetListResult<T>;
  },

  async getMany({ resource, ids }) {
    const { data } = await TenantClient.get(`${resourceUrl(resource)}?${encodeParameters({ id: ids })}`, auth());
    return { data: data as never };
  },

  async getOne({ resource, id }) {
    const { data } = await TenantClient.get(recordUrl(resource, id), auth());
    return { data: data as never };
  },

  async create({ resource, variables }) {
    const { data } = await TenantClient.post(resourceUrl(resource), variables, auth());
    return { data: data as never };
  },

  async update({ resource, id, variables }) {
    const { data } = await TenantClient.put(recordUrl(resource, id), variables, auth());
    return { data: data as never };
  },

  async deleteOne({ resource, id, variables }) {
    const { data } = await TenantClient.delete(recordUrl(resource, id), { ...auth(), data: variables });
    return { data: data as never };
  },

  async deleteMany({ resource, ids }) {
    const { data } = await TenantClient.delete(resourceUrl(resource), { ...auth(), data: { ids } });
    return { data: data as never };
  },

  async custom({ url, method, sorters, filters, query, payload, headers }) {
    let requestUrl = `${url}?`;
    if (sorters && sorters.length > 0) requestUrl += `&${encodeParameters(sortParameters(sorters))}`;
    if (filters) requestUrl += `&${encodeParameters(addFilterParameters({}, filters))}`;
    if (query) requestUrl += `&${encodeParameters(query)}`;

    const options = { headers: { ...headers, Authorization: bearerToken() } };
    let answer;
    switch (method) {
      case "put":
      case "post":
      case "patch":
        answer = await TenantClient[method](url, payload, options);
        break;
      case "delete":
        answer = await TenantClient.delete(url, { ...options, data: payload });
        break;
      default:
        answer = await TenantClient.get(requestUrl, options);
    }
    return { data: answer.data as never };
  },

  getApiUrl: () => ServiceBaseUrl,
};
